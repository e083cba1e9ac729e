#include "src/git/repository.hpp"

#include <gtest/gtest.h>

namespace varnu::git {
namespace {

using zentrova::model::Runner;

TEST(RepositoryRecord, WritesItsKeysInDeclarationOrder) {
  const Repository repository{false, "10", "0000000a-0000-4000-8000-000000000000",
                              "/w/0000000a-0000-4000-8000-000000000000", Runner::Ruby};
  EXPECT_EQ(
      nlohmann::ordered_json(repository).dump(),
      R"({"is_zentrova_project":false,"short_name":"10","name":"0000000a-0000-4000-8000-000000000000",)"
      R"("path":"/w/0000000a-0000-4000-8000-000000000000","runner":1})");
  EXPECT_EQ(debug_text({true, "my \"app\"", "my-app", "C:\\w\\my-app", Runner::Swift}),
            R"(Repository { is_zentrova_project: true, short_name: "my \"app\"", name: "my-app", )"
            R"(path: "C:\\w\\my-app", runner: Swift })");
}

TEST(RepositoryRecord, ReadsWhatItWrites) {
  const Repository repository{true, "", "n", "/p", Runner::NodeJs};
  EXPECT_EQ(repository_from_json(nlohmann::ordered_json(repository)), repository);
}

TEST(RepositoryRecord, ReaderTable) {
  struct Case {
    std::string json;
    std::expected<Repository, std::string> result;
  };
  const Repository sample{false, "10", "n", "p", Runner::NodeJs};
  const Case cases[] = {
      {R"({"is_zentrova_project":true,"short_name":"","name":"","path":"","runner":2,"extra":[1]})",
       Repository{true, "", "", "", Runner::Swift}},
      {R"([false,"10","n","p",0])", sample},
      {R"([false,"10","n","p"])",
       std::unexpected("invalid length 4, expected struct Repository with 5 elements")},
      {R"([false,"10","n","p",0,1])",
       std::unexpected("invalid length 6, expected fewer elements in array")},
      {R"([false,"10","n","p",7,1])",
       std::unexpected("invalid value: 7, expected one of: 0, 1, 2")},
      {R"("repo")", std::unexpected(R"(invalid type: string "repo", expected struct Repository)")},
      {R"(null)", std::unexpected("invalid type: null, expected struct Repository")},
      {R"({"is_zentrova_project":false,"short_name":"s","path":"p"})",
       std::unexpected("missing field `name`")},
      {R"({"is_zentrova_project":false,"short_name":"s","path":5,"runner":0})",
       std::unexpected("invalid type: integer `5`, expected a string")},
      {R"({"is_zentrova_project":false,"short_name":"s","name":"n","path":"p","runner":3})",
       std::unexpected("invalid value: 3, expected one of: 0, 1, 2")},
      {R"({"is_zentrova_project":false,"short_name":"s","name":"n","path":"p","runner":1.0})",
       std::unexpected("invalid type: floating point `1.0`, expected u8")},
      {R"({"is_zentrova_project":false,"short_name":"s","name":"n","path":"p","runner":256})",
       std::unexpected("invalid value: integer `256`, expected u8")},
      {R"({"is_zentrova_project":false,"short_name":"s","name":"n","path":"p","runner":"Ruby"})",
       std::unexpected(R"(invalid type: string "Ruby", expected u8)")},
      {R"({"is_zentrova_project":1,"short_name":"s","name":"n","path":"p","runner":0})",
       std::unexpected("invalid type: integer `1`, expected a boolean")},
      {R"({"is_zentrova_project":false,"short_name":null,"name":"n","path":"p","runner":0})",
       std::unexpected("invalid type: null, expected a string")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(repository_from_json(nlohmann::ordered_json::parse(c.json)), c.result) << c.json;
  }
}

}  // namespace
}  // namespace varnu::git
