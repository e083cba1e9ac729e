#pragma once
// The git module's own failure: one message, shown in log lines and answers by its debug form.

#include <string>

namespace varnu::git {

struct GitError {
  std::string message;

  // GitError { message: "…" } with the message quoted and escaped.
  std::string debug() const;

  bool operator==(const GitError&) const = default;
};

}  // namespace varnu::git
