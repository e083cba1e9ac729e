/*
 * Creates a project folder, writes the runner's starter file into it and initialises a git
 * repository around that file. create_repository_folder picks and makes the folder, then hands it
 * to init_repository, which can also be called alone on a folder that exists. Each step returns at
 * its first failure, and what earlier steps put on disk stays there. Failures travel upwards as
 * text: the system's or engine's reason becomes a GitError, whose debug form then goes into a
 * CommandError.
 */
#include "src/git/init.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include <git2.h>

#include "src/git/engine.hpp"
#include "src/git/starter_files.hpp"
#include "src/git/utils.hpp"
#include "varnu/log/log.hpp"

namespace varnu::git {
namespace {

constexpr std::string_view kTarget = "varnu_lib::git::init";

// Tells a failed open from a later failure; an error from close counts as Write.
enum class WriteStep { Create, Write };
struct WriteFailure {
  WriteStep step;
  std::string system_text;
};

// Answers nothing on success. An existing file of that name is emptied first and its old content
// is lost.
std::optional<WriteFailure> write_whole_file(const std::filesystem::path& path,
                                             std::string_view content) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return WriteFailure{WriteStep::Create, std::strerror(errno)};
  std::optional<WriteFailure> failure;
  // write may take only part of the content, so the loop drops what was taken and offers the rest:
  // of 10 bytes with 4 written, the next call gets 6.
  while (!content.empty()) {
    const ssize_t written = ::write(fd, content.data(), content.size());
    if (written < 0) {
      // A signal arrived before anything was written; the same bytes are offered again.
      if (errno == EINTR) continue;
      failure = WriteFailure{WriteStep::Write, std::strerror(errno)};
      break;
    }
    content.remove_prefix(static_cast<std::size_t>(written));
  }
  // The descriptor is closed on both paths. An error from close is reported only when no write
  // failed before it, so the first reason is kept.
  if (::close(fd) != 0 && !failure) failure = WriteFailure{WriteStep::Write, std::strerror(errno)};
  return failure;
}

// Only the Gemfile's wording tells the two steps apart, and the Package.swift wording leaves out
// the system's reason.
std::string write_failure_message(StarterKind kind, const WriteFailure& failure) {
  switch (kind) {
    case StarterKind::PackageJson:
      return "Failed to create project directory: " + failure.system_text;
    case StarterKind::PackageSwift:
      return "Failed to create Package.swift";
    case StarterKind::Gemfile:
      return (failure.step == WriteStep::Create ? "Failed to create Gemfile: "
                                                : "Failed to write to Gemfile: ") +
             failure.system_text;
  }
  // Reached only by a value outside the enumeration, since each named kind returns above.
  return failure.system_text;
}

void announce_created(StarterKind kind) {
  switch (kind) {
    case StarterKind::PackageJson:
      std::puts("Created package.json");
      break;
    case StarterKind::PackageSwift:
      std::puts("Created Package.swift");
      break;
    case StarterKind::Gemfile:
      std::puts("Created Gemfile");
      std::puts("All package files created successfully!");
      break;
  }
  // Stdout is usually buffered in blocks when it is not a terminal; the flush makes the lines
  // appear now.
  std::fflush(stdout);
}

// init.defaultBranch from the configuration the engine reads (global, XDG and system files), or
// "main" when none names a branch.
std::string initial_branch() {
  std::string branch = "main";
  git_config* config = nullptr;
  if (git_config_open_default(&config) == 0) {
    git_buf value = GIT_BUF_INIT;
    // An empty setting counts as none, so "main" stays, as it does when the configuration cannot
    // be opened.
    if (git_config_get_string_buf(&value, config, "init.defaultBranch") == 0 && value.size > 0) {
      branch.assign(value.ptr, value.size);
    }
    git_buf_dispose(&value);
    git_config_free(config);
  }
  return branch;
}

std::expected<void, std::string> init_engine_repository(const std::filesystem::path& folder) {
  engine_init();
  // The options keep only a pointer to this text, so the string has to live until
  // git_repository_init_ext has returned.
  const std::string head = initial_branch();
  git_repository_init_options options;
  git_repository_init_options_init(&options, GIT_REPOSITORY_INIT_OPTIONS_VERSION);
  options.initial_head = head.c_str();
  git_repository* repository = nullptr;
  if (git_repository_init_ext(&repository, folder.c_str(), &options) != 0) {
    // Read before any other engine call on this thread, which could replace the recorded message.
    return std::unexpected(engine_error_text());
  }
  // Only the handle is released; the repository on disk remains.
  git_repository_free(repository);
  return {};
}

}  // namespace

std::expected<std::string, GitError> init_repository(std::string_view runner,
                                                     const std::filesystem::path& folder) {
  const std::string shown = display_path(folder);
  log::debug(kTarget, "Initializing git repository at {}", shown);
  // The runner is checked before anything is written, so an unknown one leaves the folder
  // untouched.
  auto starter = starter_file_for(runner);
  if (!starter) {
    log::debug(kTarget, "Invalid runner");
    return std::unexpected(GitError{"Invalid runner"});
  }
  // The starter file comes before the repository: when it cannot be written, no repository is
  // initialised.
  if (auto failure = write_whole_file(folder / starter->file_name, starter->content)) {
    GitError error{write_failure_message(starter->kind, *failure)};
    log::error(kTarget, "{}", error.message);
    return std::unexpected(std::move(error));
  }
  announce_created(starter->kind);
  if (auto initialised = init_engine_repository(folder); !initialised) {
    GitError error{"Failed to initialize git repository at " + shown + ": " + initialised.error()};
    log::debug(kTarget, "{}", error.message);
    return std::unexpected(std::move(error));
  }
  std::string done = "Successfully initialized git repository at " + shown;
  log::debug(kTarget, "{}", done);
  return done;
}

}  // namespace varnu::git

namespace varnu::git {

std::expected<std::filesystem::path, CommandError> create_repository_folder(
    std::string_view runner, std::string_view log_target) {
  auto app_dir = resolve_app_data_folder(log_target);
  if (!app_dir) return std::unexpected(app_dir.error());
  auto folder = *app_dir / new_folder_name();
  const std::string shown = display_path(folder);
  log::debug(log_target, "Generated project_path: {}", shown);
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // The error_code overload reports failure here instead of throwing. Missing parents are created
  // too, and a folder that already exists is not an error.
  if (ec) {
    const std::string text = "Failed to create directory: " + ec.message();
    log::debug(log_target, "{}", text);
    return std::unexpected(CommandError::failed_to_create_directory(text));
  }
  log::debug(log_target, "Directory created at {}", shown);
  if (auto initialised = init_repository(runner, folder); !initialised) {
    // For an unknown runner this reads: Failed to initialize git repo: GitError { message:
    // "Invalid runner" }.
    const std::string text = "Failed to initialize git repo: " + initialised.error().debug();
    log::debug(log_target, "{}", text);
    return std::unexpected(CommandError::git_error(text));
  }
  return folder;
}

}  // namespace varnu::git
