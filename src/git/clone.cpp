#include "src/git/clone.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include <git2.h>

#include "src/git/engine.hpp"
#include "src/git/local_objects.hpp"
#include "src/git/transfer_watch.hpp"
#include "src/git/url_text.hpp"
#include "src/git/utils.hpp"
#include "varnu/log/log.hpp"
#include "zentrova/model/debug_text.hpp"

namespace varnu::git {
namespace {

constexpr std::string_view kTarget = "varnu_lib::git::clone";

template <typename T, void (*Free)(T*)>
struct Freer {
  void operator()(T* object) const { Free(object); }
};
using Remote = std::unique_ptr<git_remote, Freer<git_remote, git_remote_free>>;
using Reference = std::unique_ptr<git_reference, Freer<git_reference, git_reference_free>>;

struct Buffer {
  git_buf buf = GIT_BUF_INIT;
  ~Buffer() { git_buf_dispose(&buf); }
  std::string text() const { return std::string(buf.ptr, buf.size); }
};

bool is_empty_or_absent(const std::filesystem::path& dest) {
  std::error_code ec;
  if (!std::filesystem::exists(dest, ec)) return !ec;
  return std::filesystem::is_directory(dest, ec) && std::filesystem::is_empty(dest, ec) && !ec;
}

struct Prepared {
  ClonedRepository repository;
  Remote remote;
};

// Step 1: the repository with its working tree and the remote "origin".
std::expected<Prepared, std::string> prepare(std::string_view url,
                                             const std::filesystem::path& dest) {
  if (!is_empty_or_absent(dest)) {
    return std::unexpected("'" + display_path(dest) + "' exists and is not an empty directory");
  }
  git_repository_init_options options;
  git_repository_init_options_init(&options, GIT_REPOSITORY_INIT_OPTIONS_VERSION);
  options.flags = GIT_REPOSITORY_INIT_MKPATH | GIT_REPOSITORY_INIT_NO_REINIT;
  git_repository* created = nullptr;
  if (git_repository_init_ext(&created, dest.c_str(), &options) != 0) {
    return std::unexpected(engine_error_text());
  }
  ClonedRepository repository(created);
  const std::string url_text(url);
  git_remote* remote = nullptr;
  if (git_remote_create(&remote, repository.get(), "origin", url_text.c_str()) != 0) {
    return std::unexpected(engine_error_text());
  }
  return Prepared{std::move(repository), Remote(remote)};
}

// Points HEAD at the local branch of the remote's default branch, or detaches it at the remote's
// HEAD commit. A remote without commits leaves the unborn HEAD as the init made it.
std::expected<bool, std::string> adopt_remote_head(git_repository* repository, git_remote* remote) {
  Buffer default_branch;
  const int found = git_remote_default_branch(&default_branch.buf, remote);
  if (found == GIT_ENOTFOUND) {
    const git_remote_head** heads = nullptr;
    std::size_t count = 0;
    if (git_remote_ls(&heads, &count, remote) != 0) return std::unexpected(engine_error_text());
    for (std::size_t i = 0; i < count; ++i) {
      if (std::strcmp(heads[i]->name, "HEAD") == 0 && !git_oid_is_zero(&heads[i]->oid)) {
        if (git_repository_set_head_detached(repository, &heads[i]->oid) != 0) {
          return std::unexpected(engine_error_text());
        }
        return true;
      }
    }
    return false;
  }
  if (found != 0) return std::unexpected(engine_error_text());

  const std::string head_ref = default_branch.text();  // refs/heads/<name>
  const std::string name = head_ref.substr(std::strlen("refs/heads/"));
  const std::string tracking = "refs/remotes/origin/" + name;
  git_oid commit_id;
  if (git_reference_name_to_id(&commit_id, repository, tracking.c_str()) != 0) {
    return std::unexpected(engine_error_text());
  }
  git_commit* commit = nullptr;
  if (git_commit_lookup(&commit, repository, &commit_id) != 0) {
    return std::unexpected(engine_error_text());
  }
  git_reference* branch = nullptr;
  const int created = git_branch_create(&branch, repository, name.c_str(), commit, 0);
  git_commit_free(commit);
  if (created != 0) return std::unexpected(engine_error_text());
  const Reference branch_ref(branch);
  const std::string upstream = "origin/" + name;
  git_reference* origin_head = nullptr;
  if (git_branch_set_upstream(branch, upstream.c_str()) != 0 ||
      git_reference_symbolic_create(&origin_head, repository, "refs/remotes/origin/HEAD",
                                    tracking.c_str(), 1, nullptr) != 0 ||
      git_repository_set_head(repository, head_ref.c_str()) != 0) {
    git_reference_free(origin_head);
    return std::unexpected(engine_error_text());
  }
  git_reference_free(origin_head);
  return true;
}

// Step 2: every branch and tag of the remote, then HEAD as the remote has it.
std::expected<bool, std::string> fetch(git_repository* repository, git_remote* remote) {
  git_fetch_options options;
  git_fetch_options_init(&options, GIT_FETCH_OPTIONS_VERSION);
  // By default only tags on commits the branches reach would follow, and over smart HTTP that
  // leaves out a release tagged on a branch that is gone.
  options.download_tags = GIT_REMOTE_DOWNLOAD_TAGS_ALL;
  TransferWatch::follow(options.callbacks);
  if (git_remote_fetch(remote, nullptr, &options, nullptr) != 0) {
    return std::unexpected(engine_error_text());
  }
  return adopt_remote_head(repository, remote);
}

bool path_exists(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

// Whether an attributes file outside the repository could apply to it: the one the user's
// configuration names, the user's default one, or the system's.
bool outside_attributes_exist(git_config* config) {
  Buffer named;
  if (git_config_get_path(&named.buf, config, "core.attributesFile") == 0) return true;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg == '/') {
    if (path_exists(std::filesystem::path(xdg) / "git" / "attributes")) return true;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/') {
    if (path_exists(std::filesystem::path(home) / ".config" / "git" / "attributes")) return true;
  }
  return path_exists("/etc/gitattributes");
}

int find_attributes_file(const char* /*root*/, const git_tree_entry* entry, void* found) {
  if (std::strcmp(git_tree_entry_name(entry), ".gitattributes") != 0) return 0;
  *static_cast<bool*>(found) = true;
  return -1;  // stops the walk
}

// The checkout filters (line endings and ident) act only through attributes or core.autocrlf.
// Where neither can apply, loading them costs an attribute lookup per file, about a quarter of a
// large checkout, and changes no byte.
bool filters_may_apply(git_repository* repository) {
  git_config* config = nullptr;
  if (git_repository_config_snapshot(&config, repository) != 0) return true;
  int autocrlf = 0;
  const bool converts = git_config_get_bool(&autocrlf, config, "core.autocrlf") == 0 && autocrlf;
  const bool outside = outside_attributes_exist(config);
  git_config_free(config);
  if (converts || outside ||
      path_exists(git_repository_path(repository) + std::string("info/attributes"))) {
    return true;
  }
  git_object* tree = nullptr;
  if (git_revparse_single(&tree, repository, "HEAD^{tree}") != 0) return true;
  bool found = false;
  git_tree_walk(reinterpret_cast<git_tree*>(tree), GIT_TREEWALK_PRE, find_attributes_file, &found);
  git_object_free(tree);
  return found;
}

// Step 3: the working tree of HEAD into the (empty) folder.
std::expected<void, std::string> checkout(git_repository* repository) {
  git_checkout_options options;
  git_checkout_options_init(&options, GIT_CHECKOUT_OPTIONS_VERSION);
  options.checkout_strategy = GIT_CHECKOUT_SAFE | GIT_CHECKOUT_RECREATE_MISSING;
  options.disable_filters = filters_may_apply(repository) ? 0 : 1;
  if (git_checkout_head(repository, &options) != 0) return std::unexpected(engine_error_text());
  return {};
}

}  // namespace

ClonedRepository::ClonedRepository(git_repository* repository) : repository_(repository) {}

void ClonedRepository::Close::operator()(git_repository* repository) const {
  git_repository_free(repository);
}

std::string ClonedRepository::describe() const {
  git_repository* repository = repository_.get();
  const char* workdir = git_repository_workdir(repository);
  return std::string("Repository { kind: ") +
         (git_repository_is_bare(repository) ? "Bare" : "WorkTree") +
         ", git_dir: " + zentrova::model::quoted_debug(git_repository_path(repository)) +
         ", work_dir: " + (workdir != nullptr ? zentrova::model::quoted_debug(workdir) : "None") +
         " }";
}

std::expected<ClonedRepository, std::string> clone_repository(std::string_view url,
                                                              const std::filesystem::path& dest) {
  engine_init();
  const TransferWatch watch(dest.parent_path());
  auto prepared = prepare(url, dest);
  if (!prepared) {
    std::string text = "Failed to prepare fetch: " + without_userinfo_of(url, prepared.error());
    log::error(kTarget, "{}", text);
    return std::unexpected(std::move(text));
  }
  git_repository* repository = prepared->repository.get();
  copy_local_objects(url, repository);
  auto fetched = fetch(repository, prepared->remote.get());
  if (!fetched) {
    return std::unexpected("Failed to fetch and checkout: " +
                           without_userinfo_of(url, fetched.error()));
  }
  if (*fetched) {
    if (auto checked_out = checkout(repository); !checked_out) {
      return std::unexpected("Failed to checkout: " +
                             without_userinfo_of(url, checked_out.error()));
    }
  }
  return std::move(prepared->repository);
}

std::expected<std::filesystem::path, CommandError> create_clone_folder(
    const std::filesystem::path& app_dir, std::string_view log_target) {
  auto folder = app_dir / new_folder_name();
  // One folder only: the workspace must exist already, and a folder that exists is a failure.
  if (::mkdir(folder.c_str(), 0777) != 0) {
    log::error(log_target, "Failed to create project directory: {}", std::strerror(errno));
    return std::unexpected(CommandError::failed_to_create_directory("Failed"));
  }
  return folder;
}

}  // namespace varnu::git
