// The page's browser tests run against a stand-in bridge whose answers live in
// ui/tests/e2e/stub-answers.json. Here the real program answers the same commands through its
// real bridge (the fake platform and the fake Google behind the account commands), and every
// stand-in answer must have the shape of the program's: the same keys and value types, all the
// way down. A changed answer fails here until the stand-in follows.
#include <fstream>
#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "google_consent.hpp"
#include "linked_repository.hpp"
#include "varnu/desktop/desktop_app.hpp"
#include "zentrova/test/google_session.hpp"
#include "zentrova/test/platform_session.hpp"

namespace varnu::desktop {
namespace {

namespace fs = std::filesystem;

// A value's shape: objects keep their keys, arrays the shape of their first element, and every
// other value is the name of its type (integers and fractions are both numbers, as in the page).
Json shape_of(const Json& value) {
  switch (value.type()) {
    case Json::value_t::object: {
      Json shape = Json::object();
      for (const auto& [key, item] : value.items()) shape[key] = shape_of(item);
      return shape;
    }
    case Json::value_t::array:
      return value.empty() ? Json::array() : Json::array({shape_of(value.front())});
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return "boolean";
    case Json::value_t::string:
      return "string";
    default:
      return value.is_number() ? Json("number") : Json("other");
  }
}

Json stub_samples() {
  std::ifstream file(VARNU_STUB_ANSWERS);
  return Json::parse(file);
}

class StubAnswers : public ::testing::Test {
 protected:
  zentrova::test::PlatformSession platform;
  zentrova::test::GoogleSession google;
  test::ScopedEnv no_system_git_config{"GIT_CONFIG_NOSYSTEM", "1"};
  DesktopApp app{varnu_binary()};
  std::map<std::string, Outcome> answers;
  std::map<std::string, Outcome> errors;

  // Calls `command` and keeps the program's answer, or its refusal, for the comparison.
  Outcome call(const std::string& command, const Json& args = Json::object()) {
    Outcome outcome = app.invoke(command, args);
    (outcome.ok ? answers : errors)[command] = outcome;
    return outcome;
  }

  // What the page goes through when Google sends the user back with a code.
  void sign_in_with_google() {
    // The signed-out account area, which answers the redirect by itself, is not on screen: the
    // page leaves the code to this test.
    GoogleConsent consent;
    ASSERT_NO_FATAL_FAILURE(agree_on_google_consent(app, google.google, consent));
    const Outcome token = call("get_token", {{"oauthRedirect",
                                              {{"code", consent.code},
                                               {"scope", "email profile"},
                                               {"authuser", 0},
                                               {"prompt", "consent"}}}});
    ASSERT_TRUE(token.ok) << token.value;
    call("get_profile", {{"accessToken", token.value["access_token"]}});
  }
};

TEST_F(StubAnswers, HaveTheShapesOfTheProgramsAnswers) {
  auto& fake = platform.platform;
  fake.add_account("dev@example.com", "pw");
  fake.add_account("leaving@example.com", "pw");
  const std::string token = fake.sign_in("dev@example.com");
  const std::int32_t site = fake.add_project("dev@example.com", "site", 1, "git/site");
  fake.add_deployment(site, "c0ffee", 2);
  add_linked_repository(app.app_data_dir() / "site", site);
  fs::create_directories(app.app_data_dir() / "plain");
  std::ofstream(app.app_data_dir() / "plain" / "Gemfile") << "source \"https://rubygems.org\"\n";
  const Json dev = {{"env", "Dev"}};
  const Json signed_in = {{"env", "Dev"}, {"accessToken", token}};
  const auto with = [](Json args, const Json& more) {
    args.update(more);
    return args;
  };

  call("plugin:app|version");
  const Outcome setting = call("get_setting");
  ASSERT_TRUE(setting.ok) << setting.value;
  call("is_debug");
  call("generate_ssh_key", {{"id", setting.value["id"]}});

  call("signup", with(dev, {{"username", "new@example.com"}, {"password", "Pw-123456789"}}));
  call("resend_email_verification", with(dev, {{"email", "new@example.com"}}));
  call("check_email_oauth", with(dev, {{"email", "nobody@example.com"}}));
  call("login", with(dev, {{"username", "dev@example.com"}, {"password", "pw"}}));
  call("me", signed_in);
  call("me", with(dev, {{"accessToken", "not a token"}}));
  call("resend_reset_password_instruction", with(dev, {{"email", "dev@example.com"}}));
  const auto reset = fake.reset_token("dev@example.com");
  ASSERT_TRUE(reset.has_value());
  call("reset_password", with(dev, {{"token", *reset}, {"password", "Pw-987654321"}}));
  ASSERT_NO_FATAL_FAILURE(sign_in_with_google());

  const Outcome repositories = call("get_list_repositories");
  ASSERT_TRUE(repositories.ok) << repositories.value;
  ASSERT_EQ(repositories.value.size(), 2u) << repositories.value;
  const auto named = [&](const std::string& name) {
    for (const auto& repository : repositories.value) {
      if (repository["name"] == name) return repository;
    }
    return Json();
  };
  call("is_deployable", {{"repo", named("site")}});
  call("get_list_projects", signed_in);
  call("get_project_from_repo", with(signed_in, {{"repository", named("site")}}));
  call("get_project_from_repo", with(signed_in, {{"repository", named("plain")}}));
  call("get_deployments", with(signed_in, {{"projectId", site}}));

  const std::string folder = named("site")["path"].get<std::string>() + "/";
  call("open_folder", {{"folderPath", folder}});
  call("open_folder", {{"folderPath", folder + "missing/"}});
  call("get_file_content", {{"filePath", folder + "Gemfile"}});
  call("get_file_content", {{"filePath", folder + "missing.txt"}});
  call("write_file", {{"filePath", folder + "notes.txt"}, {"content", "notes\n"}});

  call("logout", signed_in);
  call("remove_account", with(dev, {{"accessToken", fake.sign_in("leaving@example.com")}}));

  const Json samples = stub_samples();
  for (const auto& [kind, made] : {std::pair{"answers", &answers}, std::pair{"errors", &errors}}) {
    std::set<std::string> sampled;
    for (const auto& [command, sample] : samples[kind].items()) {
      sampled.insert(command);
      const auto real = made->find(command);
      if (real == made->end()) {
        ADD_FAILURE() << "the program gave no " << kind << " for " << command;
        continue;
      }
      EXPECT_EQ(shape_of(sample), shape_of(real->second.value))
          << kind << " of " << command << ": the stand-in's " << sample.dump() << "\nthe program's "
          << real->second.value.dump();
    }
    for (const auto& [command, real] : *made) {
      EXPECT_TRUE(sampled.contains(command)) << "the stand-in has no " << kind << " sample for "
                                             << command << ": " << real.value.dump();
    }
  }
}

}  // namespace
}  // namespace varnu::desktop
