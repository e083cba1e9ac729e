// Any bytes as a message the page posts to the bridge. The fast reader of messages builds what
// the general JSON parser builds, or leaves the message to it; a message is refused with a text
// or read into a command and arguments no deeper than the limit; the answer that carries the
// arguments back is JSON that holds them; and the arguments survive the record readers the
// commands hand them to.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "bridge/envelope.hpp"
#include "bridge/quick_json.hpp"
#include "zentrova/model/account.hpp"
#include "zentrova/model/google.hpp"
#include "zentrova/model/json_reader.hpp"
#include "zentrova/model/project.hpp"
#include "zentrova/model/runner.hpp"

namespace {

namespace bridge = varnu::shell::bridge;
namespace model = zentrova::model;
using varnu::shell::Json;

void check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "broken: %s\n", what);
  std::abort();
}

std::size_t nesting(const Json& value) {
  std::size_t deepest = 0;
  if (value.is_structured()) {
    for (const auto& item : value) deepest = std::max(deepest, nesting(item));
    return deepest + 1;
  }
  return 0;
}

// What a command does with an argument that is a record: read it whole with the strict readers.
void read_as_records(const Json& argument) {
  const auto value = model::json::Value::from_nlohmann(argument);
  (void)model::read_runner(value);
  (void)model::read_project(value);
  (void)model::read_user(value);
  (void)model::oauth_redirect_from_json(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const auto quick = bridge::read_json_quickly(text, bridge::kMaxMessageDepth)) {
    const Json general = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    check(!general.is_discarded(), "the fast reader accepts what the general parser refuses");
    check(*quick == general, "the fast reader reads another value than the general parser");
  }

  // The same bytes as a posted call: a header line, then a text that must be UTF-8 to be taken.
  if (const auto posted = bridge::parse_posted_call(text)) {
    check(posted->args.is_object(), "posted arguments that are no object");
    bool utf8 = true;
    try {
      (void)posted->args.dump();
    } catch (const Json::exception&) {
      utf8 = false;
    }
    check(utf8, "a posted call took a text that is not UTF-8");
  } else {
    check(!posted.error().empty(), "a posted call refused without a text");
  }

  auto call = bridge::parse_call(text);
  if (!call) {
    check(!call.error().empty(), "a refusal without a text");
    return 0;
  }
  check(call->args.is_object(), "arguments that are no object");
  // The message object holds the arguments object.
  check(nesting(call->args) + 1 <= bridge::kMaxMessageDepth, "arguments past the depth limit");

  const Json answer = Json::parse(bridge::envelope(true, call->args), nullptr, false);
  check(answer.is_object() && answer.value("ok", false) && answer["value"] == call->args,
        "the answer does not carry the arguments");
  const Json refusal = Json::parse(bridge::envelope(false, call->command), nullptr, false);
  check(refusal.is_object() && refusal["error"] == call->command,
        "the refusal does not carry its text");

  for (const auto& [key, argument] : call->args.items()) read_as_records(argument);
  return 0;
}
