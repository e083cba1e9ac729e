#include "bridge/envelope.hpp"

#include "bridge/quick_json.hpp"

#include <gtest/gtest.h>

namespace varnu::shell::bridge {
namespace {

TEST(Envelope, ReadsTheCommandAndItsArguments) {
  struct Case {
    std::string text;
    std::string command;
    Json args;
  };
  for (const Case& c : {
           Case{R"({"cmd":"get_setting","args":{}})", "get_setting", Json::object()},
           Case{R"({"cmd":"write_file","args":{"filePath":"/a","content":"b"}})",
                "write_file",
                {{"filePath", "/a"}, {"content", "b"}}},
           Case{R"({"cmd":"is_debug"})", "is_debug", Json::object()},
           Case{R"({"cmd":"is_debug","args":null})", "is_debug", Json::object()},
       }) {
    auto call = parse_call(c.text);
    ASSERT_TRUE(call.has_value()) << c.text;
    EXPECT_EQ(call->command, c.command);
    EXPECT_EQ(call->args, c.args);
  }
}

// The quick reader builds exactly what the general parser builds, or leaves the text to it.
TEST(Envelope, QuickReaderAgreesWithTheGeneralParser) {
  struct Case {
    std::string text;
    bool quick;  // read by the quick reader itself
  };
  const Case cases[] = {
      {R"({"cmd":"write_file","args":{"filePath":"/a","content":"x\"y\\z\n\t\u00e9\ud83d\ude00"}})",
       true},
      {R"({"b":1,"a":[true,false,null,-7,1.5,2e3,18446744073709551615,-9223372036854775808]})",
       true},
      {R"({"a":1,"b":2,"a":3})", true},
      {"{\"a\":\"\xc3\xa9\"}", true},
      {R"({"a":"\u0000"})", true},
      {R"({"a":100000000000000000000})", false},
      {R"({"a":"\ud800"})", false},
      {"{\"a\":\"\xff\"}", false},
      {R"({"a":1} x)", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto quick = read_json_quickly(c.text, kMaxMessageDepth);
    EXPECT_EQ(quick.has_value(), c.quick);
    const Json general = Json::parse(c.text, nullptr, /*allow_exceptions=*/false);
    if (quick) {
      EXPECT_EQ(quick->dump(), general.dump());
    }
  }
}

TEST(Envelope, RefusesMalformedMessages) {
  for (const char* text : {"", "not json", "[]", R"({"args":{}})", R"({"cmd":3})",
                           R"({"cmd":"x","args":[1]})", R"({"cmd":"x","args":"a"})"}) {
    EXPECT_FALSE(parse_call(text).has_value()) << text;
  }
}

// `levels` arrays inside one another, as the page's JSON.stringify writes them.
std::string nested_arrays(std::size_t levels) {
  return std::string(levels, '[') + std::string(levels, ']');
}

std::string message_with(std::string_view command, std::string_view key, std::string_view value) {
  return R"({"cmd":")" + std::string(command) + R"(","args":{")" + std::string(key) +
         "\":" + std::string(value) + "}}";
}

// The page's JSON.stringify writes a surrogate without its partner as an escape; the call gets
// U+FFFD in its place, as a long text does from the page's UTF-8 encoder. Pairs, escaped
// backslashes and other escapes are left as they are.
TEST(Envelope, ReplacesLoneSurrogatesAsThePageEncoderDoes) {
  const std::string fffd = "\xEF\xBF\xBD";
  struct Case {
    std::string json;  // the content argument as JSON.stringify writes it
    std::string text;  // what the command receives
  };
  for (const Case& c : {
           Case{R"("a\ud800b")", "a" + fffd + "b"},
           Case{R"("a\uDC00b")", "a" + fffd + "b"},
           Case{R"("\ud800")", fffd},
           Case{R"("\ud800\ud800\udc00")", fffd + "\xF0\x90\x80\x80"},
           Case{R"("\udc00\ud800")", fffd + fffd},
           Case{R"("\ud83d\ude00 \u00e9")", "\xF0\x9F\x98\x80 \xC3\xA9"},
           Case{R"("\\ud800")", "\\ud800"},
           Case{R"("\\\ud800\n")", "\\" + fffd + "\n"},
           Case{R"("\ud800\u0041")", fffd + "A"},
       }) {
    SCOPED_TRACE(c.json);
    auto call = parse_call(message_with("write_file", "content", c.json));
    ASSERT_TRUE(call.has_value()) << call.error();
    EXPECT_EQ(call->args["content"], c.text);
  }
  // The same text by both ways in: the page's encoder has already put U+FFFD in the posted body.
  auto posted = parse_posted_call(R"({"cmd":"write_file","args":{"n":"\ud800"},"text":"content"})"
                                  "\n"
                                  "a" +
                                  fffd + "b");
  ASSERT_TRUE(posted.has_value()) << posted.error();
  EXPECT_EQ(posted->args, Json({{"n", fffd}, {"content", "a" + fffd + "b"}}));
}

// The message and its arguments take two levels; the value gets the rest of the limit.
TEST(Envelope, RefusesNestingDeeperThanTheLimit) {
  const std::string refused =
      "the bridge message is nested deeper than " + std::to_string(kMaxMessageDepth) + " levels";
  struct Case {
    std::string text;
    bool accepted;
  };
  const std::size_t room = kMaxMessageDepth - 2;
  const Case cases[] = {
      {message_with("clone_project", "project", nested_arrays(room)), true},
      {message_with("plugin:store|set", "value", "{\"a\":" + nested_arrays(room - 1) + "}"), true},
      {message_with("clone_project", "project", nested_arrays(room + 1)), false},
      {message_with("clone_project", "project", nested_arrays(20'000)), false},
      {message_with("plugin:event|emit", "payload", nested_arrays(100'000)), false},
      {message_with("is_deployable", "repo", std::string(100'000, '[')), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 60));
    auto call = parse_call(c.text);
    EXPECT_EQ(call.has_value(), c.accepted);
    if (!c.accepted && !call) {
      EXPECT_EQ(call.error(), refused);
    }
  }
}

// A long text travels after the header line, byte for byte: line feeds, quotes and backslashes
// in it are the text's own, never JSON.
TEST(Envelope, ReadsAPostedCallWithItsTextApart) {
  const std::string text = "line one\n\"quoted\" \\ tab\t \xC3\xA9 \xF0\x9F\x98\x80\n{\"cmd\":1}\n";
  auto call = parse_posted_call(R"({"cmd":"write_file","args":{"filePath":"/a"},"text":"content"})"
                                "\n" +
                                text);
  ASSERT_TRUE(call.has_value()) << call.error();
  EXPECT_EQ(call->command, "write_file");
  EXPECT_EQ(call->args, Json({{"filePath", "/a"}, {"content", text}}));

  auto empty = parse_posted_call(R"({"cmd":"write_file","text":"content"})"
                                 "\n");
  ASSERT_TRUE(empty.has_value()) << empty.error();
  EXPECT_EQ(empty->args, Json({{"content", ""}}));
}

TEST(Envelope, RefusesMalformedPostedCalls) {
  struct Case {
    std::string body;
    std::string error;
  };
  for (const Case& c : {
           Case{R"({"cmd":"write_file","args":{},"text":"content"})",
                "the posted bridge call has no header line"},
           Case{"not json\nabc", "the bridge message is not a JSON object"},
           Case{R"({"cmd":"write_file","args":{}})"
                "\nabc",
                "the posted bridge call names no text argument"},
           Case{R"({"cmd":"write_file","args":{},"text":7})"
                "\nabc",
                "the posted bridge call names no text argument"},
           Case{R"({"args":{},"text":"content"})"
                "\nabc",
                "the bridge message names no command"},
           Case{R"({"cmd":"write_file","args":{},"text":"content"})"
                "\na\xFF"
                "b",
                "the text of write_file is not UTF-8"},
           Case{R"({"cmd":"write_file","args":{},"text":"content"})"
                "\n\xED\xA0\x80",
                "the text of write_file is not UTF-8"},
           Case{message_with("x", "y", nested_arrays(1000)) + "\n",
                "the bridge message is nested deeper than " + std::to_string(kMaxMessageDepth) +
                    " levels"},
       }) {
    auto call = parse_posted_call(c.body);
    ASSERT_FALSE(call.has_value()) << c.body;
    EXPECT_EQ(call.error(), c.error) << c.body;
  }
}

TEST(Envelope, WrapsTheValueOrTheRawError) {
  EXPECT_EQ(envelope(true, Json(false)), R"({"ok":true,"value":false})");
  EXPECT_EQ(envelope(true, Json(nullptr)), R"({"ok":true,"value":null})");
  EXPECT_EQ(envelope(false, Json("Command get_logs not found")),
            R"({"ok":false,"error":"Command get_logs not found"})");
  EXPECT_EQ(envelope(false, Json{{"FailedToGetStore", "Setting not found"}}),
            R"({"ok":false,"error":{"FailedToGetStore":"Setting not found"}})");
  // Invalid UTF-8 from a file must not make the answer itself fail.
  EXPECT_EQ(envelope(true, Json(std::string("a\xff"))),
            "{\"ok\":true,\"value\":\"a\xEF\xBF\xBD\"}");
}

}  // namespace
}  // namespace varnu::shell::bridge
