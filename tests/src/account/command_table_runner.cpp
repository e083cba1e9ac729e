/*
 * Drives one command through its cases and compares everything observable with what the case
 * tells. run() prepares the store file and the fake, invoke() dispatches the command and blocks
 * until the reply callback has filled an Outcome, and the helpers then compare the captured log
 * and the recorded request. A case's own values win over the table's where it gives them. The
 * order matters: the fake is set up before the call, the log is copied before the application
 * exits, and the store file is read after that.
 */
#include "command_table_runner.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <condition_variable>
#include <fstream>
#include <mutex>

#include <gtest/gtest.h>

#include "src/app/dispatch_command.hpp"
#include "src/manifest/settings.hpp"
#include "varnu/shell/store.hpp"
#include "varnu/test/environment.hpp"
#include "varnu/test/fake_app.hpp"
#include "varnu/test/log_capture.hpp"
#include "zentrova/test/platform_session.hpp"

namespace varnu::account::test {
namespace {

namespace fs = std::filesystem;
using zentrova::fake::Field;
using zentrova::fake::RecordedRequest;

struct Outcome {
  bool ok = false;
  Json value;
  std::optional<Json> token_when_answered;
};

// Calls the command as the page does; the reply also notes the token the page would read from
// the store at the moment its answer arrives.
Outcome invoke(varnu::test::FakeApp& app, const std::string& command, const Json& args) {
  // The reply callback captures these locals by reference, so invoke() must not return before the
  // callback has filled the outcome; the wait below ensures that.
  auto store = *shell::store::open(app, ".account.dat");
  std::mutex mutex;
  std::condition_variable answered;
  std::optional<Outcome> outcome;
  shell::Invocation invocation{
      command, args, "main", "main", true, {}, shell::Reply([&](bool ok, Json value) {
        // Read inside the callback, not after the wait: a command that answered first and changed
        // the token later would otherwise pass unnoticed.
        auto token = store->get("access_token");
        std::lock_guard lock(mutex);
        outcome = Outcome{ok, std::move(value), std::move(token)};
        // Notified while the mutex is still held, so the waiting thread cannot see the outcome,
        // return and destroy the condition variable during this call.
        answered.notify_all();
      })};
  EXPECT_TRUE(dispatch_command(app, invocation));
  // Locked only after the dispatch, so a reply given on this same thread can take the mutex; the
  // predicate then ends the wait at once, even though the notification came earlier.
  std::unique_lock lock(mutex);
  answered.wait(lock, [&] { return outcome.has_value(); });
  return *outcome;
}

bool line_matches(const std::string& line, const std::string& expected) {
  static const std::string kAnyRest = "…";
  // The mark is cut off by its size in bytes, since "…" takes more than one byte in UTF-8.
  if (expected.ends_with(kAnyRest))
    return line.starts_with(expected.substr(0, expected.size() - kAnyRest.size()));
  return line == expected;
}

void expect_log(const std::vector<std::string>& lines, const std::vector<std::string>& expected) {
  bool same = lines.size() == expected.size() &&
              std::ranges::equal(lines, expected, [](const auto& line, const auto& want) {
                return line_matches(line, want);
              });
  std::string got;
  for (const auto& line : lines) got += "\n  " + line;
  std::string want;
  for (const auto& line : expected) want += "\n  " + line;
  EXPECT_TRUE(same) << "log lines:" << got << "\nexpected:" << want;
}

void expect_sent(const Sent& sent, const Case& c, const RecordedRequest& request,
                 const std::string& secret) {
  EXPECT_EQ(request.method, sent.method);
  EXPECT_EQ(request.path, sent.path);
  EXPECT_EQ(zentrova::test::own_headers(request), c.sent_headers.value_or(sent.headers));
  EXPECT_EQ(request.body, c.sent_body.value_or(sent.body));
  // Both lists are sorted, so the order of the pairs is free, but a missing, extra or doubled pair
  // still fails.
  std::vector<Field> query = sent.query;
  query.emplace_back("client_id", "cli");
  query.emplace_back("client_secret", secret);
  std::vector<Field> received = request.query;
  std::ranges::sort(query);
  std::ranges::sort(received);
  EXPECT_EQ(received, query);
  // Decoded pairs cannot show whether a space went out as "%20" or "+", so the encoding is checked
  // on the raw text.
  for (const auto& text : sent.raw_query_holds) {
    EXPECT_NE(request.raw_query.find(text), std::string::npos) << request.raw_query;
  }
}

// A missing or malformed file gives a discarded value, not an exception, and that value equals no
// expected JSON.
Json read_json(const fs::path& file) {
  std::ifstream in(file);
  return Json::parse(in, nullptr, false);
}

}  // namespace

std::vector<Case> unauthorized_failures(const std::vector<std::string>& unreadable) {
  std::vector<Case> cases;
  // Two more for the network rows after the loop: four unreadable bodies make six cases.
  cases.reserve(unreadable.size() + 2);
  for (const auto& body : unreadable) {
    cases.push_back({.what = "200 with \"" + body + "\"",
                     .answer = json(200, body),
                     .page = kUnauthorized,
                     .log = {kProbing, kOnline, kNotARecord, kUnauthorizedMessage}});
  }
  // The probe does get a reply here, a 404, so the log shows kOffline; with the platform stopped
  // it shows kProbeRefused. Both then go on to kNoInternet.
  cases.push_back({.what = "the probe finds no network",
                   .fake = Fake::ProbeDown,
                   .page = kUnauthorized,
                   .log = {kProbing, kOffline, kNoInternet, kUnauthorizedMessage}});
  cases.push_back({.what = "the platform is down",
                   .fake = Fake::Stopped,
                   .page = kUnauthorized,
                   .log = {kProbing, kProbeRefused, kNoInternet, kUnauthorizedMessage}});
  return cases;
}

void run(const Table& table, const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(table.command + ": " + c.what);
    varnu::test::HermeticHome home;
    const fs::path data_dir = home.data_home() / manifest::kIdentifier;
    // The token is on disk before the application is built, and the directory uses the same
    // identifier as the application, so the store opens this very file.
    ASSERT_TRUE(shell::store::save_private_file(data_dir, data_dir / ".account.dat",
                                                Json({{"access_token", kPriorToken}}).dump()));

    zentrova::test::PlatformSession session;
    varnu::test::FakeApp app{std::string(manifest::kIdentifier)};
    app.add_plugin(shell::store::make_plugin());
    switch (c.fake) {
      case Fake::Answers:
        session.platform.script(table.sent.method, table.sent.path, c.answer);
        break;
      case Fake::Stopped:
        session.platform.stop();
        break;
      case Fake::ProbeDown:
        session.platform.set_probe(zentrova::fake::ProbeMode::NotFound);
        break;
      // The fake stays up, so an empty request list shows that the command held the request back,
      // not that it failed to connect.
      case Fake::NeverAsked:
        break;
    }

    varnu::test::LogCapture log;
    const Outcome outcome = invoke(app, table.command, c.args.value_or(table.args));
    // Copied before the exit, so lines logged while the application closes do not count as the
    // command's.
    const std::vector<std::string> lines = log.lines();
    app.exit();

    EXPECT_EQ(outcome.ok, c.ok);
    EXPECT_EQ(outcome.value.dump(), c.page);

    const auto sent = session.platform.platform_requests();
    if (c.fake == Fake::Answers) {
      // Fatal because front() below needs an element; a repeated request fails here too.
      ASSERT_EQ(sent.size(), 1u);
      expect_sent(table.sent, c, sent.front(), session.platform.client_secret());
    } else {
      EXPECT_TRUE(sent.empty()) << sent.size() << " requests reached the platform";
    }
    if (!table.probes) {
      EXPECT_TRUE(std::ranges::none_of(session.platform.requests(), [](const RecordedRequest& r) {
        return r.path == "/";
      })) << "no probe before this request";
    }

    // A missing token becomes a null Json on both sides here; the file check below is stricter and
    // wants an empty object when the key is gone.
    const Json expected_token = c.token_after ? Json(*c.token_after) : Json();
    EXPECT_EQ(outcome.token_when_answered.value_or(Json()), expected_token)
        << "the token in the store when the page got its answer";
    const Json file = read_json(data_dir / ".account.dat");
    EXPECT_EQ(file, c.token_after ? Json({{"access_token", *c.token_after}}) : Json::object());
    struct stat info {};
    ASSERT_EQ(::stat((data_dir / ".account.dat").c_str(), &info), 0);
    // The mask drops the file type bits; only the owner may read and write, also after the store
    // has rewritten the file.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    expect_log(lines, c.log);
    // The client secret comes from the session, so it is added for each case. No entry may be
    // empty, because an empty text is found in every line.
    std::vector<std::string> secrets = table.secrets;
    secrets.push_back(session.platform.client_secret());
    for (const auto& line : lines) {
      for (const auto& secret : secrets) {
        EXPECT_EQ(line.find(secret), std::string::npos) << "\"" << secret << "\" in " << line;
      }
    }
  }
}

}  // namespace varnu::account::test
