#pragma once
// The arguments of the program's commands, read from the page's JSON argument object by the
// bridge's rule (varnu/shell/args.hpp): in table order, by camelCase key, the first failure
// rejecting the call with "invalid args `KEY` for command `NAME`: REASON".

#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "src/git/repository.hpp"
#include "src/setting/stored_setting.hpp"
#include "varnu/shell/json.hpp"
#include "zentrova/model/account.hpp"
#include "zentrova/model/google.hpp"
#include "zentrova/model/project.hpp"
#include "zentrova/model/runner.hpp"

namespace varnu {

// One read argument. Records are read whole by their own readers, so a handler never runs with a
// record that lacks a field or holds one of the wrong kind.
using ArgValue = std::variant<std::string, std::optional<std::string>, std::int32_t,
                              setting::StoredSetting, git::Repository, zentrova::model::Project,
                              zentrova::model::User, zentrova::model::OauthRedirect>;

// Reads one value; the error is the JSON reader's reason.
using ArgReader = std::expected<ArgValue, std::string> (*)(const shell::Json&);

struct ArgSpec {
  std::string_view key;
  ArgReader read;  // nullptr for an optional text
};

namespace arg {
std::expected<ArgValue, std::string> text(const shell::Json& value);
std::expected<ArgValue, std::string> int32(const shell::Json& value);
// A `Runner` number: 0 (NodeJs), 1 (Ruby) or 2 (Swift).
std::expected<ArgValue, std::string> runner(const shell::Json& value);
// An `Environment`: "Production" or "Dev".
std::expected<ArgValue, std::string> environment(const shell::Json& value);
std::expected<ArgValue, std::string> stored_setting(const shell::Json& value);
std::expected<ArgValue, std::string> repository(const shell::Json& value);
std::expected<ArgValue, std::string> project(const shell::Json& value);
std::expected<ArgValue, std::string> user(const shell::Json& value);
std::expected<ArgValue, std::string> oauth_redirect(const shell::Json& value);
}  // namespace arg

inline constexpr ArgSpec text_arg(std::string_view key) {
  return {key, arg::text};
}
inline constexpr ArgSpec optional_text_arg(std::string_view key) {
  return {key, nullptr};
}

class CommandArgs {
 public:
  explicit CommandArgs(std::string_view command) : command_(command) {}

  const std::string& command() const { return command_; }
  const std::string& text(std::string_view key) const;  // texts and environments
  const std::optional<std::string>& optional_text(std::string_view key) const;
  std::int32_t int32(std::string_view key) const;  // 32-bit numbers and runners
  const setting::StoredSetting& stored_setting(std::string_view key) const;
  const git::Repository& repository(std::string_view key) const;
  const zentrova::model::Project& project(std::string_view key) const;
  const zentrova::model::User& user(std::string_view key) const;
  const zentrova::model::OauthRedirect& oauth_redirect(std::string_view key) const;

  void add(std::string_view key, ArgValue value) { values_.emplace(key, std::move(value)); }

 private:
  const ArgValue& at(std::string_view key) const;

  std::string command_;
  std::map<std::string, ArgValue, std::less<>> values_;
};

std::expected<CommandArgs, std::string> read_command_args(std::string_view command,
                                                          std::span<const ArgSpec> specs,
                                                          const shell::Json& args);

}  // namespace varnu
