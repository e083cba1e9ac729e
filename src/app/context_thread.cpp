/*
 * Runs `build` on a pthread with an explicit stack size and gets its value back through a Job on
 * the caller's stack. The caller blocks until that thread ends.
 */
#include "src/app/context_thread.hpp"

#include <pthread.h>

#include <optional>
#include <system_error>

namespace varnu {
namespace {

struct Job {
  const std::function<shell::AppContext()>& build;
  std::optional<shell::AppContext> result;
};

void* run_job(void* data) {
  auto& job = *static_cast<Job*>(data);
  // A failure ends the thread without a result; start-up reports it.
  try {
    // An exception leaving the thread's start function would end the whole process.
    job.result = job.build();
  } catch (...) {  // NOLINT(bugprone-empty-catch): the missing result is the report.
  }
  return nullptr;
}

}  // namespace

std::expected<shell::AppContext, ContextThreadError> build_on_context_thread(
    const std::function<shell::AppContext()>& build) {
  using Kind = ContextThreadError::Kind;
  Job job{build, std::nullopt};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  // These calls return the error number and leave errno alone; a refused stack size skips
  // pthread_create.
  int error = pthread_attr_setstacksize(&attributes, kContextThreadStackSize);
  pthread_t thread{};
  if (error == 0) error = pthread_create(&thread, &attributes, run_job, &job);
  pthread_attr_destroy(&attributes);
  if (error != 0) {
    return std::unexpected(ContextThreadError{
        Kind::ThreadNotStarted, std::error_code(error, std::system_category()).message()});
  }
  pthread_setname_np(thread, "app-context");
  // Job lives in this frame, so nothing may return between a successful pthread_create and this
  // join.
  pthread_join(thread, nullptr);
  if (!job.result) return std::unexpected(ContextThreadError{Kind::EndedWithoutResult, {}});
  return std::move(*job.result);
}

}  // namespace varnu
