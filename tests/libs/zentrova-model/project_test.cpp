/*
 * Checks projects, deployments, deployment parameters and the empty reply against their exact
 * JSON. Fixed records are written, compared as text and read back, and faulty texts are matched to
 * their descriptions. The two date formats are the main thing to keep apart: projects read loosely
 * and write RFC 3339 with a Z, while deployments read strictly and write a blank-separated UTC
 * time without an offset.
 */
#include "zentrova/model/project.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "zentrova/model/empty.hpp"
#include "zentrova/test/record_json.hpp"

namespace zentrova::model {
namespace {

// The final argument of the first date is nanoseconds, so 500000000 is written as .500; the second
// date leaves its time out and means midnight. The missing description covers the null case.
const Project kProject{1,
                       "site",
                       Runner::Ruby,
                       "git/site",
                       std::nullopt,
                       make_date_time(2024, 3, 1, 8, 0, 0, 500000000),
                       make_date_time(2024, 3, 2)};

TEST(Project, WritesSevenKeysAndReadsItBackFromTextAndFromTheBridge) {
  std::string text = test::record_json(kProject);
  EXPECT_EQ(text,
            R"({"id":1,"name":"site","runner":1,"repository":"git/site","description":null,)"
            R"("created_at":"2024-03-01T08:00:00.500Z","updated_at":"2024-03-02T00:00:00Z"})");
  EXPECT_EQ(project_from_json(text), kProject);
  // The same text read through nlohmann must give an equal project, so both entry paths have to
  // accept the same date and runner forms.
  EXPECT_EQ(read_project(json::Value::from_nlohmann(nlohmann::json::parse(text))), kProject);
  EXPECT_EQ(test::record_json(std::vector<Project>{}), "[]");
  EXPECT_EQ(test::record_json(std::vector{kProject, kProject}), "[" + text + "," + text + "]");
}

TEST(Project, ReadsLenientDatesArraysAndMissingOptionals) {
  // Both dates name the instants in kProject: 10:00:00.5 at +02:00 is 08:00:00.5 UTC, with a
  // lowercase t allowed, and a blank with the word UTC also works. The absent description reads as
  // empty, and the unknown owner is skipped.
  auto read = project_from_json(
      R"({"id":1,"name":"site","runner":1,"repository":"git/site","created_at":"2024-03-01t10:00:00.5+02:00",)"
      R"("updated_at":"2024-03-02 00:00:00 UTC","owner":{"id":9}})");
  EXPECT_EQ(read, kProject);
  auto array = project_from_json(
      R"([1,"site",1,"git/site",null,"2024-03-01T08:00:00.5Z","2024-03-02T00:00:00Z"])");
  EXPECT_EQ(array, kProject);
  auto list = projects_from_json(std::string("[") + test::record_json(kProject) + "]");
  ASSERT_TRUE(list.has_value());
  EXPECT_EQ(list->size(), 1u);
}

TEST(Project, FailuresGiveTheFixedTexts) {
  struct Case {
    std::string_view text;
    std::string_view description;
  };
  // Several objects stop early on purpose: a bad value is reported before the missing fields after
  // it. Runner 3 fits a u8 but is not a listed number, so its text differs from the type fault for
  // "Ruby". The offset +02 without minutes is refused here, though a deployment accepts it.
  const Case cases[] = {
      {R"([1,"site",1,null,null,"2024-03-01T08:00:00Z"])",
       "invalid length 6, expected struct Project with 7 elements"},
      {R"({"id":1,"name":"s","runner":3})", "invalid value: 3, expected one of: 0, 1, 2"},
      {R"({"id":1,"name":"s","runner":"Ruby"})", "invalid type: string \"Ruby\", expected u8"},
      {R"({"id":1,"name":"s","runner":0,"created_at":"2024-03-01T10:00:00+02"})",
       "premature end of input"},
      {R"({"id":1,"name":"s","runner":0,"created_at":5})",
       "invalid type: integer `5`, expected an RFC 3339 formatted date and time string"},
      {R"(true)", "invalid type: boolean `true`, expected struct Project"},
  };
  for (const auto& c : cases) {
    auto read = project_from_json(c.text);
    ASSERT_FALSE(read.has_value()) << c.text;
    EXPECT_EQ(read.error().description, c.description) << c.text;
  }
  // A name of a megabyte, which the page would be handed whole.
  auto long_name =
      project_from_json(R"({"id":1,"name":")" + std::string(1 << 20, 'n') + R"(","runner":0})");
  ASSERT_FALSE(long_name.has_value());
  EXPECT_EQ(long_name.error().description,
            "invalid length 1048576, expected a string of at most 65536 bytes");
  auto not_a_list = projects_from_json(R"({"id":1})");
  ASSERT_FALSE(not_a_list.has_value());
  EXPECT_EQ(not_a_list.error().description, "invalid type: map, expected a sequence");
}

TEST(Project, DebugFormShowsNamesAndOptionals) {
  Project project = kProject;
  project.description = "say \"hi\"";
  // Strings are quoted and escaped, present optionals are wrapped in Some, and dates stay bare.
  // The runner is shown by name here, not by the number used in JSON.
  EXPECT_EQ(
      project_debug(project),
      R"(Project { id: 1, name: "site", runner: Ruby, repository: Some("git/site"), )"
      R"(description: Some("say \"hi\""), created_at: 2024-03-01T08:00:00.500Z, updated_at: 2024-03-02T00:00:00Z })");
}

TEST(Deployment, ReadsOffsetsAndWritesBlankSeparatedUtc) {
  // Offsets are turned into UTC before writing, so 10:00 at +02:00 or +02 becomes 08:00:00.
  // Fractions keep three digits for .5 and nine for .123456789, and whole seconds have none.
  // Object and array forms may be mixed in one list.
  auto list = deployments_from_json(
      R"([{"id":5,"project_id":1,"commit_hash":"abc","status":2,"created_at":"2024-03-01T10:00:00+02:00",)"
      R"("updated_at":"2024-03-01T10:00:00.5Z","extra":null},)"
      R"([6,1,"def",0,"2024-03-01T10:00:00.123456789Z","2024-03-01T10:00:00+02"]])");
  ASSERT_TRUE(list.has_value()) << list.error().display();
  EXPECT_EQ(
      test::record_json(*list),
      R"([{"id":5,"project_id":1,"commit_hash":"abc","status":2,"created_at":"2024-03-01 08:00:00",)"
      R"("updated_at":"2024-03-01 10:00:00.500"},)"
      R"({"id":6,"project_id":1,"commit_hash":"def","status":0,"created_at":"2024-03-01 10:00:00.123456789",)"
      R"("updated_at":"2024-03-01 08:00:00"}])");
  EXPECT_EQ(test::record_json(std::vector<Deployment>{}), "[]");
}

TEST(Deployment, StatusAndFieldFailures) {
  // Builds a deployment with extra fields placed before created_at. The argument must end with a
  // comma, and the doubled braces are fmt's escape for single ones. The body already has a
  // commit_hash, so passing another makes a duplicate.
  auto with = [](std::string_view fields) {
    return fmt::format(
        R"({{"id":5,"project_id":1,"commit_hash":"c",{}"created_at":"2024-03-01T10:00:00Z",)"
        R"("updated_at":"2024-03-01T10:00:00Z"}})",
        fields);
  };
  for (int status : {0, 1, 2}) {
    EXPECT_EQ(deployment_from_json(with(fmt::format(R"("status":{},)", status)))->status,
              static_cast<DeploymentStatus>(status));
  }
  struct Case {
    std::string text;
    std::string_view description;
  };
  // 3 fits a u8 but is no status, while 256 and -1 already fail the u8 range. The last two dates
  // show that a blank instead of T and an absent offset are both refused, so the form a deployment
  // is written in can't be read back by this reader.
  const Case cases[] = {
      {with(R"("status":3,)"), "invalid value: 3, expected one of: 0, 1, 2"},
      {with(R"("status":256,)"), "invalid value: integer `256`, expected u8"},
      {with(R"("status":-1,)"), "invalid value: integer `-1`, expected u8"},
      {with(R"("status":1.0,)"), "invalid type: floating point `1.0`, expected u8"},
      {with(R"("status":"1",)"), "invalid type: string \"1\", expected u8"},
      {with(R"("status":1,"commit_hash":"d",)"), "duplicate field `commit_hash`"},
      {R"({"id":5,"commit_hash":"c","status":1,"created_at":"2024-03-01T10:00:00Z","updated_at":"2024-03-01T10:00:00Z"})",
       "missing field `project_id`"},
      {R"({"id":5,"project_id":1,"commit_hash":"c","status":1,"created_at":"2024-03-01 10:00:00Z"})",
       "input contains invalid characters"},
      {R"({"id":5,"project_id":1,"commit_hash":"c","status":1,"created_at":"2024-03-01T10:00:00"})",
       "premature end of input"},
  };
  for (const auto& c : cases) {
    auto read = deployment_from_json(c.text);
    ASSERT_FALSE(read.has_value()) << c.text;
    EXPECT_EQ(read.error().description, c.description) << c.text;
  }
}

TEST(DeploymentParams, BodyHoldsCommitThenStatus) {
  // Done travels as 2 and Failed as 1; swapping the enum values would change the meaning of the
  // request body.
  EXPECT_EQ(compact_json(to_ordered_json(DeploymentParams{"c", DeploymentStatus::Done})),
            R"({"commit_hash":"c","status":2})");
  EXPECT_EQ(compact_json(to_ordered_json(DeploymentParams{"c", DeploymentStatus::Failed})),
            R"({"commit_hash":"c","status":1})");
}

TEST(Empty, OnlyNullReads) {
  // Blanks and a newline around null are allowed. An empty text is not a null and fails like any
  // other value.
  EXPECT_TRUE(empty_from_json(" null\n").has_value());
  for (std::string_view text : {"", "{}", "0"})
    EXPECT_FALSE(empty_from_json(text).has_value()) << text;
  EXPECT_EQ(empty_from_json("{}").error().display(),
            "invalid type: map, expected unit at line 1 column 2");
}

}  // namespace
}  // namespace zentrova::model
