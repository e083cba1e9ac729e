// Any bytes, read as the platform's and Google's answers are read: first by the strict JSON
// reader alone, which must agree with nlohmann's reader on what is JSON and what it holds, then as
// every record the program receives. A record that reads must be written the way the page gets it
// and read back into an equal record; a failure must say what went wrong.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <expected>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "zentrova/model/account.hpp"
#include "zentrova/model/authorization.hpp"
#include "zentrova/model/date_time.hpp"
#include "zentrova/model/empty.hpp"
#include "zentrova/model/error_codes.hpp"
#include "zentrova/model/google.hpp"
#include "zentrova/model/json_reader.hpp"
#include "zentrova/model/project.hpp"
#include "zentrova/model/runner.hpp"
#include "zentrova/test/record_json.hpp"

namespace {

namespace model = zentrova::model;
namespace json = zentrova::model::json;

// The reader's own nesting limit: 128 containers inside one another are read, one more is not.
constexpr std::size_t kMaxNesting = 128;

void check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "broken: %s\n", what);
  std::abort();
}

std::size_t nesting(const nlohmann::json& value) {
  std::size_t deepest = 0;
  if (value.is_structured()) {
    for (const auto& item : value) deepest = std::max(deepest, nesting(item));
    return deepest + 1;
  }
  return 0;
}

bool all_finite(const nlohmann::json& value) {
  if (value.is_number_float()) return std::isfinite(value.get<double>());
  for (const auto& item : value) {
    if (value.is_structured() && !all_finite(item)) return false;
  }
  return true;
}

// The tree as nlohmann builds it: a repeated key keeps its last value.
nlohmann::json as_nlohmann(const json::Value& value) {
  switch (value.kind) {
    case json::Value::Kind::Null:
      return nullptr;
    case json::Value::Kind::Boolean:
      return value.boolean;
    case json::Value::Kind::Integer:
      if (!value.negative) return value.magnitude;
      return -static_cast<std::int64_t>(value.magnitude - 1) - 1;
    case json::Value::Kind::Float:
      return value.number;
    case json::Value::Kind::String:
      return value.text;
    case json::Value::Kind::DateTime:
      check(false, "the JSON reader made a bare date-time, which only TOML has");
      return nullptr;
    case json::Value::Kind::Array: {
      nlohmann::json items = nlohmann::json::array();
      for (const auto& item : value.items) items.push_back(as_nlohmann(item));
      return items;
    }
    case json::Value::Kind::Object: {
      nlohmann::json members = nlohmann::json::object();
      for (const auto& member : value.members) members[member.key] = as_nlohmann(member.value);
      return members;
    }
  }
  return nullptr;
}

void check_against_nlohmann(std::string_view text,
                            const std::expected<json::Parsed, json::Error>& ours) {
  // nlohmann skips a byte order mark; the platform never sends one and the reader refuses it.
  if (text.starts_with("\xEF\xBB\xBF")) return;
  const bool accepted = ours && !ours->trailing;
  // nlohmann takes a NUL byte for the end of the text; to the reader it is a byte like any other
  // and has no place in JSON outside a string, nor inside one unescaped.
  if (text.find('\0') != std::string_view::npos) {
    check(!accepted, "the reader accepts a NUL byte");
    return;
  }
  const nlohmann::json theirs = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (theirs.is_discarded()) {
    check(!accepted, "the reader accepts what is no JSON");
    return;
  }
  const bool too_deep = nesting(theirs) > kMaxNesting;
  const bool out_of_range = !all_finite(theirs);
  if (too_deep || out_of_range) {
    check(!accepted, "the reader accepts a value nested too deep or a number out of range");
    const std::string& reason = ours ? ours->trailing->description : ours.error().description;
    check((too_deep && reason == "recursion limit exceeded") ||
              (out_of_range && reason == "number out of range"),
          "the reader refuses a deep value or a huge number for another reason");
    return;
  }
  check(accepted, "the reader refuses valid JSON");
  check(as_nlohmann(ours->value) == theirs, "the reader reads another value than nlohmann");
}

template <typename Record>
void check_failure(const std::expected<Record, json::Error>& read) {
  if (read) return;
  check(!read.error().description.empty(), "a failure without a text");
  check(!read.error().display().empty() && !read.error().debug().empty(), "an empty error text");
}

// Reads the text as a record; one that reads is written and must read back equal.
template <typename Reader>
void check_round_trip(std::string_view text, Reader reader, const char* what) {
  const auto read = reader(text);
  check_failure(read);
  if (!read) return;
  const std::string written = zentrova::test::record_json(*read);
  const auto again = reader(written);
  check(again.has_value() && *again == *read, what);
}

void read_as_values(const json::Value& value) {
  check_failure(model::read_runner(value));
  check_failure(model::read_deployment_status(value));
  check_failure(model::read_error_code(value));
  check_failure(model::read_account_error_code(value));
  check_failure(model::read_data(value));
  check_failure(model::read_github_email(value));
  check_failure(model::read_github_info(value));
  check_failure(model::read_rfc3339(value));
  check_failure(model::read_offset_date_time(value));
  const auto redirect = model::oauth_redirect_from_json(value);
  check_failure(redirect);
  if (redirect) {
    const auto again =
        json::read_text(zentrova::test::record_json(*redirect), model::oauth_redirect_from_json);
    check(again.has_value() && *again == *redirect, "the sign-in redirect does not read back");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const auto parsed = json::parse(text);
  if (!parsed) check(!parsed.error().display().empty(), "a syntax error without a text");
  check_against_nlohmann(text, parsed);
  if (parsed) read_as_values(parsed->value);

  check_round_trip(text, model::user_from_json, "the user does not read back");
  check_round_trip(text, model::signup_result_from_json, "the sign-up answer does not read back");
  check_round_trip(text, model::reset_password_response_from_json,
                   "the reset answer does not read back");
  check_round_trip(text, model::project_from_json, "the project does not read back");
  check_round_trip(text, model::projects_from_json, "the project list does not read back");
  check_round_trip(text, model::token_response_from_json,
                   "Google's token answer does not read back");
  check_round_trip(text, model::user_info_from_json, "Google's profile does not read back");
  check_round_trip(text, model::error_response_from_json, "the error answer does not read back");

  const auto project = model::project_from_json(text);
  if (project) check(!model::project_debug(*project).empty(), "a project without a log text");

  // Deployments are written for the page in another date form; they are only read here.
  const auto deployments = model::deployments_from_json(text);
  check_failure(deployments);
  if (deployments) (void)zentrova::test::record_json(*deployments);
  check_failure(model::deployment_from_json(text));
  check_failure(model::empty_from_json(text));

  const auto authorization = model::zrv_authorization_from_json(text);
  check_failure(authorization);
  check(authorization == model::zrv_authorization_from_bytes(text),
        "the account state reads apart from text and from bytes");
  return 0;
}
