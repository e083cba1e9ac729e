// Any bytes as a date-time of the platform, in both forms the records are read in. An instant that
// reads is in range, and the form the program writes it in reads back into the same instant.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "zentrova/model/date_time.hpp"

namespace {

namespace model = zentrova::model;

void check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "broken: %s\n", what);
  std::abort();
}

void check_read(const std::expected<model::DateTime, std::string>& read) {
  if (!read) {
    check(!read.error().empty(), "a failure without a text");
    return;
  }
  check(read->nanoseconds < 1'000'000'000, "more than a second of nanoseconds");
  const std::string written = model::format_rfc3339(*read);
  const auto again = model::parse_rfc3339(written);
  check(again.has_value() && *again == *read, "the written instant does not read back");
  check(model::parse_offset_date_time(written) == again,
        "the two readers differ on the written form");
  check(!model::format_blank_separated(*read).empty(), "no text for the page");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  check_read(model::parse_rfc3339(text));
  check_read(model::parse_offset_date_time(text));
  return 0;
}
