/*
 * Gives a command failure its two forms, display text and JSON, both read from one table so that
 * they agree on which kinds carry text. GitError with "x" displays "GitError: x" and becomes
 * {"GitError": "x"}; InvalidRunner displays "Invalid runner" and becomes the string
 * "InvalidRunner".
 */
#include "src/lib/command_error.hpp"

namespace varnu {
namespace {

struct VariantInfo {
  const char* name;
  const char* display_prefix;  // the whole display text for variants without text
  bool has_text;
};

VariantInfo info(CommandError::Kind kind) {
  using Kind = CommandError::Kind;
  // No default label, so compilers that check enum switches can report a kind added without a
  // case.
  switch (kind) {
    case Kind::FailedToGetAppDataDir:
      return {"FailedToGetAppDataDir", "Failed to get app data directory", false};
    case Kind::FailedToCreateDirectory:
      return {"FailedToCreateDirectory", "Failed to create directory: ", true};
    case Kind::GitError:
      return {"GitError", "GitError: ", true};
    case Kind::InvalidRunner:
      return {"InvalidRunner", "Invalid runner", false};
    case Kind::SshError:
      return {"SshError", "SSH Error: ", true};
    case Kind::FailedToGetStore:
      return {"FailedToGetStore", "Failed to get store: ", true};
  }
  // Reached only by a value outside the enumerators.
  return {"FailedToGetAppDataDir", "Failed to get app data directory", false};
}

}  // namespace

std::string CommandError::display() const {
  const VariantInfo v = info(kind_);
  return v.has_text ? v.display_prefix + text_ : v.display_prefix;
}

nlohmann::ordered_json CommandError::to_json() const {
  const VariantInfo v = info(kind_);
  if (!v.has_text) return v.name;
  return nlohmann::ordered_json::object({{v.name, text_}});
}

}  // namespace varnu
