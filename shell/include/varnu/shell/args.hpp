#pragma once
// The bridge's rule for reading one argument of a page call out of its JSON argument object, by
// its camelCase key: keys that no argument names are ignored, a missing key fails unless the
// argument is optional, and every failure becomes one text,
//   "invalid args `KEY` for command `NAME`: REASON",
// with REASON "command NAME missing required key KEY" or the JSON reader's description.

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "varnu/shell/json.hpp"

namespace varnu::shell::args {

class Reader {
 public:
  // `command` is the name the reasons carry ("write_file", or "get" for "plugin:store|get").
  Reader(std::string_view command, const Json& args) : command_(command), args_(args) {}

  // The value under `key` read by `read`, which gives the reason of a mismatch.
  template <typename T>
  std::expected<T, std::string> required(
      std::string_view key,
      const std::function<std::expected<T, std::string>(const Json&)>& read) const {
    const Json* value = find(key);
    if (value == nullptr) return std::unexpected(missing(key));
    auto result = read(*value);
    if (!result) return std::unexpected(failure(key, result.error()));
    return result;
  }

  std::expected<std::string, std::string> text(std::string_view key) const;
  std::expected<std::optional<std::string>, std::string> optional_text(std::string_view key) const;
  std::expected<std::int32_t, std::string> int32(std::string_view key) const;
  std::expected<std::uint32_t, std::string> uint32(std::string_view key) const;
  // Any JSON value, null included; only a missing key fails.
  std::expected<Json, std::string> json(std::string_view key) const;

  // nullptr when the key is absent.
  const Json* find(std::string_view key) const;
  std::string missing(std::string_view key) const;
  std::string failure(std::string_view key, std::string_view reason) const;

 private:
  std::string command_;
  const Json& args_;
};

}  // namespace varnu::shell::args
