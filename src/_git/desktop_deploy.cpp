/*
 * Runs a deployment as one sequence: `deploy_repository` claims the project's folder, reads the
 * head commit, creates the platform's record, pushes, and updates that same record by its id.
 * During the push libgit2 answers through C callbacks, which find the shared `PushState` through
 * the session given as their payload; `push_main_branch` reads that state once the push call has
 * returned. A failure before the record exists is simply returned, whereas a failed push also
 * tries to mark the record as failed.
 */
#include "src/_git/desktop_deploy.hpp"

#include <git2.h>

#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>

#include <fmt/format.h>

#include "src/_git/console.hpp"
#include "src/_git/project_folder.hpp"
#include "src/_git/push_progress.hpp"
#include "src/_git/ssh_access.hpp"
#include "src/git/engine.hpp"
#include "src/git/transfer_watch.hpp"
#include "src/git/url_text.hpp"
#include "varnu/log/log.hpp"
#include "zentrova/networking/project.hpp"

namespace varnu::platform_git {
namespace {

namespace fs = std::filesystem;
using zentrova::model::DeploymentParams;
using zentrova::model::DeploymentStatus;
using zentrova::model::ErrorCode;
using zentrova::model::ErrorResponse;

// The free function is a template argument, so the deleter holds no state and each alias below
// needs only its pair of type and function.
template <typename T, void (*Free)(T*)>
struct Freer {
  void operator()(T* object) const { Free(object); }
};
using Repository = std::unique_ptr<git_repository, Freer<git_repository, git_repository_free>>;
using Remote = std::unique_ptr<git_remote, Freer<git_remote, git_remote_free>>;
using Reference = std::unique_ptr<git_reference, Freer<git_reference, git_reference_free>>;

ErrorResponse cancelled() {
  return zentrova::model::make_error_response(ErrorCode::Cancel);
}

// A git step that throws did not complete; what it threw describes how it ended.
template <typename Step>
auto to_completion(Step step) -> std::expected<decltype(step()), std::string> {
  // The step's own result is wrapped once more: the outer error means it threw, an inner one that
  // it ran and reported a failure. Callers have to check both layers.
  try {
    return step();
  } catch (const std::exception& error) {
    return std::unexpected(std::string(error.what()));
  }
}

// What the host said about the pushed reference, shared with the callback that hears it.
struct PushState {
  // Tells a refusal apart from an empty message: a status of "" still sets the flag and fails the
  // push.
  std::atomic<bool> ref_update_failed{false};
  std::mutex mutex;
  std::string ref_update_message;
};

// Deriving from `SshAccess` lets one payload pointer serve both the sign-in and the callbacks
// here.
struct PushSession : SshAccess {
  std::shared_ptr<PushState> state;
};

PushSession& session_of(void* payload) {
  // The payload is read as the `SshAccess` base first and then narrowed, because a void pointer
  // must be cast back to the type it was made from. It has to point at the base part of a live
  // `PushSession`; for a plain `SshAccess` the downcast would be undefined behaviour.
  return static_cast<PushSession&>(*static_cast<SshAccess*>(payload));
}

int push_progress(const char* text, int length, void* /*payload*/) {
  for (const auto& line :
       progress_lines(std::string_view(text, static_cast<std::size_t>(length)))) {
    print_line("Remote: " + line);
  }
  // Zero lets the transfer go on; a negative value would make libgit2 abort it.
  return 0;
}

// A status means the host refused the update; libgit2 still reports the push as a success.
int push_ref_update(const char* /*refname*/, const char* status, void* payload) {
  // A null status is libgit2's sign that the host accepted the update.
  if (status == nullptr) return 0;
  print_line(
      fmt::format("Deployment ref update failed: {}. Marking deployment as Failed.", status));
  PushState& state = *session_of(payload).state;
  state.ref_update_failed.store(true);
  const std::lock_guard lock(state.mutex);
  state.ref_update_message = status;
  // The refusal is not returned as an error here; it travels through `PushState`, so the host's
  // own reason survives instead of a general push failure.
  return 0;
}

std::expected<std::int32_t, ErrorResponse> record_started(
    zentrova::network::Environment environment, const std::string& access_token,
    std::int32_t project_id, const std::string& commit_id) {
  auto created = zentrova::networking::crud_project_deployment_create(
      environment, zentrova::network::default_credentials(), access_token, project_id,
      DeploymentParams{commit_id, DeploymentStatus::Started});
  if (!created) return std::unexpected(std::move(created.error()));
  // Only the id is kept, since it is what the later outcome update needs to address this record.
  return created->id;
}

std::expected<zentrova::model::Deployment, ErrorResponse> record_outcome(
    zentrova::network::Environment environment, const std::string& access_token,
    std::int32_t project_id, std::int32_t deployment_id, const std::string& commit_id,
    DeploymentStatus status) {
  return zentrova::networking::crud_project_deployment_update(
      environment, zentrova::network::default_credentials(), access_token, project_id,
      deployment_id, DeploymentParams{commit_id, status});
}

}  // namespace

std::expected<BranchHead, ErrorResponse> head_commit_on_main(const fs::path& folder) {
  git::engine_init();
  git_repository* opened = nullptr;
  if (git_repository_open(&opened, folder.c_str()) != 0) return std::unexpected(cancelled());
  const Repository repository(opened);
  git_reference* head = nullptr;
  // Fails for a repository without a commit yet, as HEAD then names a branch that does not exist.
  if (git_repository_head(&head, repository.get()) != 0) return std::unexpected(cancelled());
  const Reference head_ref(head);
  const char* shorthand = git_reference_shorthand(head);
  // Copied because the shorthand belongs to the reference and goes when `head_ref` frees it.
  const std::string branch = shorthand != nullptr ? shorthand : "";
  // git_repository_head of a detached HEAD answers "HEAD" itself.
  if (git_reference_is_branch(head) == 0 || (branch != "main" && branch != "master")) {
    return std::unexpected(cancelled());
  }
  git_reference* resolved = nullptr;
  if (git_reference_resolve(&resolved, head) != 0) return std::unexpected(cancelled());
  const Reference resolved_ref(resolved);
  const git_oid* target = git_reference_target(resolved);
  // Only a direct reference has a target id; a symbolic one answers null, hence the resolve step
  // before this.
  if (target == nullptr) return std::unexpected(cancelled());
  // One byte more than the hexadecimal digits, for the NUL that git_oid_tostr writes.
  char hex[GIT_OID_HEXSZ + 1] = {};
  git_oid_tostr(hex, sizeof hex, target);
  return BranchHead{branch, hex};
}

std::expected<void, std::string> push_main_branch(const fs::path& folder, const fs::path& base,
                                                  std::string_view branch) {
  git::engine_init();
  git_repository* opened = nullptr;
  // The engine's last error is read right after the failing call, before another libgit2 call can
  // replace it.
  if (const int code = git_repository_open(&opened, folder.c_str()); code != 0) {
    return std::unexpected("Failed to open repository: " + git::last_engine_error(code).display());
  }
  const Repository repository(opened);
  git_remote* found = nullptr;
  if (const int code = git_remote_lookup(&found, repository.get(), "zentrova"); code != 0) {
    return std::unexpected("Cannot find deployment remote: " +
                           git::last_engine_error(code).display());
  }
  const Remote remote(found);

  // The callbacks hold a bare pointer to this local, so it must stay alive and in place until
  // git_remote_push has returned.
  PushSession session;
  session.app_dir = base;
  // Without a port in the remote's URL the standard SSH port 22 applies. The host key check
  // depends on it, as known_hosts names hosts on other ports differently.
  session.port = git::url_port(git_remote_url(found)).value_or(22);
  session.log_target = kDeployTarget;
  session.state = std::make_shared<PushState>();
  git_push_options options;
  // Fills the whole struct with defaults, so it has to come before the callbacks are set; called
  // later it would wipe them.
  git_push_options_init(&options, GIT_PUSH_OPTIONS_VERSION);
  use_ssh_access(options.callbacks, session);
  options.callbacks.sideband_progress = push_progress;
  options.callbacks.push_update_reference = push_ref_update;
  git::TransferWatch::follow(options.callbacks);
  // Declared ahead of the push so that it lives through the whole transfer.
  const git::TransferWatch watch;

  // The branch the record names is the branch pushed, whichever of the two it is.
  std::string refspec = fmt::format("refs/heads/{}:refs/heads/main", branch);
  // git_strarray wants mutable char pointers and does not own them, so `refspec` must outlive the
  // push. For the branch "master" it reads "refs/heads/master:refs/heads/main". Without a leading
  // "+" the update is not forced: a host main that has commits missing locally is not overwritten.
  char* refspec_text = refspec.data();
  const git_strarray refspecs{&refspec_text, 1};
  if (const int code = git_remote_push(found, &refspecs, &options); code != 0) {
    return std::unexpected("Push failed: " + git::last_engine_error(code).display());
  }
  // A zero code from the push covers the transfer only; the host's verdict on the reference is in
  // the shared state.
  if (!session.state->ref_update_failed.load()) return {};
  const std::lock_guard lock(session.state->mutex);
  return std::unexpected(session.state->ref_update_message);
}

std::expected<void, ErrorResponse> deploy_repository(const fs::path& base,
                                                     zentrova::network::Environment environment,
                                                     const std::string& access_token,
                                                     const zentrova::model::Project& project,
                                                     const zentrova::model::User& /*user*/) {
  log::debug(kDeployTarget, "Will deploy {}", project.name);
  // The claim is held by this local until the function returns, so no other clone or deployment
  // that claims the same name can change the folder between reading the commit and pushing it.
  auto folder = ProjectFolder::claim(base, project.name);
  if (!folder) {
    log::error(kDeployTarget, "Error: {}", folder.error().message);
    return std::unexpected(std::move(folder.error()));
  }
  const fs::path repository_folder = folder->path();

  auto head = to_completion([&] { return head_commit_on_main(repository_folder); });
  if (!head) {
    log::error(kDeployTarget, "Task join error: {}", head.error());
    return std::unexpected(cancelled());
  }
  // Reached when the step ran but found no deployable branch; the platform has not been contacted
  // yet, so no record needs closing.
  if (!*head) return std::unexpected(std::move(head->error()));
  const BranchHead on_main = std::move(**head);

  // Recorded before the push, so a push that fails still has an entry to mark. If the platform
  // refuses the record, nothing is pushed.
  auto deployment_id = record_started(environment, access_token, project.id, on_main.commit_id);
  if (!deployment_id) return std::unexpected(std::move(deployment_id.error()));

  auto pushed =
      to_completion([&] { return push_main_branch(repository_folder, base, on_main.branch); });
  // Brings both failure layers down to one text, so that a push that threw and one that was
  // refused close the record in the same way.
  std::expected<void, std::string> outcome;
  if (!pushed) {
    log::error(kDeployTarget, "Task join error: {}", pushed.error());
    outcome = std::unexpected("Task execution failed: " + pushed.error());
  } else {
    outcome = std::move(*pushed);
  }

  if (!outcome) {
    // The record is marked failed if the platform lets it; the push's failure is the answer.
    (void)record_outcome(environment, access_token, project.id, *deployment_id, on_main.commit_id,
                         DeploymentStatus::Failed);
    // Carries the push's own text under the cancel code, unlike `cancelled()`, which uses that
    // code's standard message.
    return std::unexpected(ErrorResponse{ErrorCode::Cancel, std::move(outcome.error())});
  }
  auto updated = record_outcome(environment, access_token, project.id, *deployment_id,
                                on_main.commit_id, DeploymentStatus::Done);
  if (!updated) {
    // The push has already gone through here. The caller gets a cancel error, so that error does
    // not mean the host's main is unchanged; the cause is only in the log.
    log::error(kDeployTarget, "Update error: {}",
               zentrova::model::error_response_display(updated.error()));
    return std::unexpected(cancelled());
  }
  return {};
}

}  // namespace varnu::platform_git
