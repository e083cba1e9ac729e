/*
 * Turns an EngineError into text in two forms. The debug form prints the bare numbers beside a
 * quoted message; the display form keeps the message as it is and appends the class and the code
 * by name and number. Two constant tables supply the names, one indexed by class number and one
 * searched by code. A number outside them still prints, beside the name Unknown.
 */
#include <array>
#include <string_view>
#include <utility>

#include <fmt/format.h>
#include <git2.h>

#include "src/git/engine.hpp"
#include "zentrova/model/debug_text.hpp"

namespace varnu::git {
namespace {

// The engine's error classes in the order of their numbers.
constexpr std::array<std::string_view, 36> kClassNames = {
    "None",       "NoMemory", "Os",       "Invalid",    "Reference", "Zlib",
    "Repository", "Config",   "Regex",    "Odb",        "Index",     "Object",
    "Net",        "Tag",      "Tree",     "Indexer",    "Ssl",       "Submodule",
    "Thread",     "Stash",    "Checkout", "FetchHead",  "Merge",     "Ssh",
    "Filter",     "Revert",   "Callback", "CherryPick", "Describe",  "Rebase",
    "Filesystem", "Patch",    "Worktree", "Sha1",       "Http",      "Internal",
};

// Pairs instead of an indexed array, because the codes go below zero and leave gaps. The search
// compares numbers, so the order of the entries does not matter.
constexpr std::array<std::pair<int, std::string_view>, 31> kCodeNames = {{
    {GIT_OK, "Ok"},
    {GIT_ERROR, "GenericError"},
    {GIT_ENOTFOUND, "NotFound"},
    {GIT_EEXISTS, "Exists"},
    {GIT_EAMBIGUOUS, "Ambiguous"},
    {GIT_EBUFS, "BufSize"},
    {GIT_EUSER, "User"},
    {GIT_EBAREREPO, "BareRepo"},
    {GIT_EUNBORNBRANCH, "UnbornBranch"},
    {GIT_EUNMERGED, "Unmerged"},
    {GIT_ENONFASTFORWARD, "NotFastForward"},
    {GIT_EINVALIDSPEC, "InvalidSpec"},
    {GIT_ECONFLICT, "Conflict"},
    {GIT_ELOCKED, "Locked"},
    {GIT_EMODIFIED, "Modified"},
    {GIT_EAUTH, "Auth"},
    {GIT_ECERTIFICATE, "Certificate"},
    {GIT_EAPPLIED, "Applied"},
    {GIT_EPEEL, "Peel"},
    {GIT_EEOF, "Eof"},
    {GIT_EINVALID, "Invalid"},
    {GIT_EUNCOMMITTED, "Uncommitted"},
    {GIT_EDIRECTORY, "Directory"},
    {GIT_EMERGECONFLICT, "MergeConflict"},
    {GIT_PASSTHROUGH, "PassThrough"},
    {GIT_ITEROVER, "IterOver"},
    {GIT_RETRY, "Retry"},
    {GIT_EMISMATCH, "HashsumMismatch"},
    {GIT_EINDEXDIRTY, "IndexDirty"},
    {GIT_EAPPLYFAIL, "ApplyFail"},
    {GIT_EOWNER, "Owner"},
}};

std::string_view class_name(int klass) {
  // The position in the table is the class number, so 23 gives Ssh. A negative number, or 36 and
  // above, must stop here because it would index outside the array.
  if (klass < 0 || static_cast<std::size_t>(klass) >= kClassNames.size()) return "Unknown";
  return kClassNames[static_cast<std::size_t>(klass)];
}

std::string_view code_name(int code) {
  for (const auto& [number, name] : kCodeNames) {
    if (number == code) return name;
  }
  return "Unknown";
}

}  // namespace

std::string EngineError::debug() const {
  return fmt::format("Error {{ code: {}, klass: {}, message: {} }}", code, klass,
                     zentrova::model::quoted_debug(message));
}

std::string EngineError::display() const {
  std::string text = message;
  // Each suffix is decided on its own: class 12 with code -1 adds only "; class=Net (12)", and
  // class 0 with code -1 leaves the message bare.
  if (klass != GIT_ERROR_NONE) text += fmt::format("; class={} ({})", class_name(klass), klass);
  if (code != GIT_ERROR) text += fmt::format("; code={} ({})", code_name(code), code);
  return text;
}

}  // namespace varnu::git
