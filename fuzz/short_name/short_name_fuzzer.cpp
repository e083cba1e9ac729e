// Any bytes as the name of a folder in the workspace, whose short number the repository list
// shows. The number is a 32-bit number in decimal; a name that reads as a UUID always gets the
// same number, the one the first eight hex digits of the UUID spell.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "src/git/utils.hpp"
#include "src/git/uuid.hpp"

namespace {

void check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "broken: %s\n", what);
  std::abort();
}

bool is_decimal_u32(std::string_view number) {
  if (number.empty() || number.size() > 10) return false;
  if (number.size() > 1 && number.front() == '0') return false;
  if (number.find_first_not_of("0123456789") != std::string_view::npos) return false;
  return std::stoull(std::string(number)) <= 0xFFFFFFFFull;
}

// The first eight hex digits of a name that reads as a UUID, past "{" or "urn:uuid:".
std::string first_field(std::string_view name) {
  if (name.starts_with("urn:uuid:")) name.remove_prefix(9);
  if (name.starts_with("{")) name.remove_prefix(1);
  return std::to_string(std::stoul(std::string(name.substr(0, 8)), nullptr, 16));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view name(reinterpret_cast<const char*>(data), size);
  const std::string number = varnu::git::short_name_from_id(name);
  check(is_decimal_u32(number), "the short number is no 32-bit number in decimal");
  if (varnu::git::parse_uuid(name)) {
    check(number == first_field(name), "the short number is not the UUID's first field");
    check(varnu::git::short_name_from_id(name) == number, "a UUID gets two numbers");
  }
  return 0;
}
