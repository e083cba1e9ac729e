#include "src/setting/stored_setting.hpp"

#include <regex>

#include <gtest/gtest.h>

namespace varnu::setting {
namespace {

using nlohmann::json;

TEST(StoredSetting, NewRecordHasAVersion4IdentifierHapticFeedbackAndNoKey) {
  const auto first = new_stored_setting();
  const std::regex v4("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  EXPECT_TRUE(std::regex_match(first.id, v4)) << first.id;
  EXPECT_TRUE(first.haptic_feedback);
  EXPECT_FALSE(first.ssh_key);
  EXPECT_NE(new_stored_setting().id, first.id);
}

TEST(StoredSetting, WritesAllThreeKeysInDeclaredOrder) {
  EXPECT_EQ(to_json({"abc", true, std::nullopt}).dump(),
            R"({"id":"abc","haptic_feedback":true,"ssh_key":null})");
  EXPECT_EQ(to_json({"", false, "ssh-ed25519 AAAA e1@x\n"}).dump(),
            R"({"id":"","haptic_feedback":false,"ssh_key":"ssh-ed25519 AAAA e1@x\n"})");
}

TEST(StoredSetting, DebugTextShowsTypeAndFields) {
  EXPECT_EQ(debug_text({"a\"b", true, std::nullopt}),
            R"(StoredSetting { id: "a\"b", haptic_feedback: true, ssh_key: None })");
  EXPECT_EQ(debug_text({"x", false, "k"}),
            R"(StoredSetting { id: "x", haptic_feedback: false, ssh_key: Some("k") })");
}

struct ReadCase {
  const char* name;
  json value;
  std::optional<StoredSetting> record;
  std::string error;
};

TEST(StoredSetting, ReaderTable) {
  const std::vector<ReadCase> cases = {
      {"object", json::parse(R"({"id":"i","haptic_feedback":false,"ssh_key":"k"})"),
       StoredSetting{"i", false, "k"}, ""},
      {"extra key ignored", json::parse(R"({"id":"i","haptic_feedback":true,"future":1})"),
       StoredSetting{"i", true, std::nullopt}, ""},
      {"null key", json::parse(R"({"id":"i","haptic_feedback":true,"ssh_key":null})"),
       StoredSetting{"i", true, std::nullopt}, ""},
      {"array of three", json::parse(R"(["i", true, null])"),
       StoredSetting{"i", true, std::nullopt}, ""},
      {"array with key", json::parse(R"(["i", false, "k"])"), StoredSetting{"i", false, "k"}, ""},
      {"missing id", json::parse(R"({"haptic_feedback":true})"), std::nullopt,
       "missing field `id`"},
      {"missing flag", json::parse(R"({"id":"i"})"), std::nullopt,
       "missing field `haptic_feedback`"},
      {"number flag", json::parse(R"({"id":"i","haptic_feedback":1})"), std::nullopt,
       "invalid type: integer `1`, expected a boolean"},
      {"number id", json::parse(R"({"id":7,"haptic_feedback":true})"), std::nullopt,
       "invalid type: integer `7`, expected a string"},
      {"key of wrong type", json::parse(R"({"id":"i","haptic_feedback":true,"ssh_key":[]})"),
       std::nullopt, "invalid type: sequence, expected a string"},
      {"array of two", json::parse(R"(["i", true])"), std::nullopt,
       "invalid length 2, expected struct StoredSetting with 3 elements"},
      {"array of four", json::parse(R"(["i", true, null, 1])"), std::nullopt,
       "invalid length 4, expected fewer elements in array"},
      {"string", "x", std::nullopt, R"(invalid type: string "x", expected struct StoredSetting)"},
      {"null", nullptr, std::nullopt, "invalid type: null, expected struct StoredSetting"},
      {"number", 1.5, std::nullopt,
       "invalid type: floating point `1.5`, expected struct StoredSetting"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto read = read_stored_setting(c.value);
    if (c.record) {
      ASSERT_TRUE(read) << read.error();
      EXPECT_EQ(*read, *c.record);
    } else {
      ASSERT_FALSE(read);
      EXPECT_EQ(read.error(), c.error);
    }
  }
}

}  // namespace
}  // namespace varnu::setting
