#include "bridge/envelope.hpp"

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

TEST(Envelope, RefusesMalformedMessages) {
  for (const char* text : {"", "not json", "[]", R"({"args":{}})", R"({"cmd":3})",
                           R"({"cmd":"x","args":[1]})", R"({"cmd":"x","args":"a"})"}) {
    EXPECT_FALSE(parse_call(text).has_value()) << text;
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
