#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "varnu/desktop/desktop_app.hpp"

namespace varnu::desktop {
namespace {

class BridgeTest : public ::testing::Test {
 protected:
  // A file of the workspace's repository "repo", which is made if missing.
  std::filesystem::path repo_file(const std::string& name) const {
    const auto repo = app_.home().data_home() / VARNU_TEST_IDENTIFIER / "repo";
    std::filesystem::create_directories(repo);
    return repo / name;
  }

  static std::string contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  DesktopApp app_{bridge_probe_binary()};
};

TEST_F(BridgeTest, AsyncCommandsAnswerInTheOrderTheyFinish) {
  const Json order = app_.run_async(R"JS(
    const done = arguments[arguments.length - 1];
    const order = [];
    const slow = window.__varnu.invoke("probe_sleep", { ms: 800, value: "slow" }).then((v) => order.push(v));
    const fast = window.__varnu.invoke("probe_sleep", { ms: 20, value: "fast" }).then((v) => order.push(v));
    Promise.all([slow, fast]).then(() => done(order));
  )JS");
  EXPECT_EQ(order, Json::array({"fast", "slow"}));
}

TEST_F(BridgeTest, FailuresRejectWithTheRawErrorValue) {
  struct Case {
    std::string command;
    Json expected;
  };
  for (const Case& c : {
           Case{"probe_throw", "probe_throw failed: probe failure"},
           Case{"probe_task_throw", "the command ended without an answer"},
           Case{"get_logs", "Command get_logs not found"},
           Case{"Is_debug", "Command Is_debug not found"},
       }) {
    const Outcome outcome = app_.invoke(c.command);
    EXPECT_FALSE(outcome.ok) << c.command;
    EXPECT_EQ(outcome.value, c.expected) << c.command;
  }
  // The page still works after every failure.
  const Outcome debug = app_.invoke("is_debug");
  EXPECT_TRUE(debug.ok);
  EXPECT_EQ(debug.value, false);
}

TEST_F(BridgeTest, PluginCommandsPassThePermissionCheck) {
  const Outcome version = app_.invoke("plugin:app|version");
  EXPECT_TRUE(version.ok);
  EXPECT_EQ(version.value, "1.0.0");
  // Not granted to the page, and not provided on this platform either way.
  const Outcome minimize = app_.invoke("plugin:window|minimize");
  EXPECT_FALSE(minimize.ok);
  EXPECT_TRUE(minimize.value.is_string()) << minimize.value;
}

TEST_F(BridgeTest, EventsFromAWorkerThreadReachListeningHandlersOnly) {
  const Json result = app_.run_async(R"JS(
    const done = arguments[arguments.length - 1];
    const v = window.__varnu;
    const received = [];
    const handler = v.transformCallback((event) => received.push(event));
    const payload = { code: "</script>'\"`${x}", n: [1, null] };
    // Events arrive in the order they are emitted: once a marker emitted after the others has
    // arrived, every earlier event that was going to arrive has.
    const markers = new Map();
    const marker = v.transformCallback((event) => markers.get(event.payload)());
    const settle = async (name) => {
      const arrived = new Promise((resolve) => markers.set(name, resolve));
      await v.invoke("probe_emit", { event: "probe_marker", payload: name });
      await arrived;
    };
    (async () => {
      await v.invoke("plugin:event|listen",
                     { event: "probe_marker", target: { kind: "Any" }, handler: marker });
      const eventId = await v.invoke("plugin:event|listen",
                                     { event: "probe_event", target: { kind: "Any" }, handler });
      await v.invoke("probe_emit", { event: "probe_event", payload });
      await v.invoke("probe_emit", { event: "other_event", payload: 1 });
      await settle("after the first events");
      await v.invoke("plugin:event|unlisten", { event: "probe_event", eventId });
      await v.invoke("probe_emit", { event: "probe_event", payload: "late" });
      await settle("after the late event");
      return { eventId, received };
    })().then(done, (error) => done({ error }));
  )JS");
  ASSERT_TRUE(result.contains("received")) << result.dump();
  const Json expected_payload = {{"code", "</script>'\"`${x}"}, {"n", {1, nullptr}}};
  EXPECT_EQ(
      result["received"],
      Json::array(
          {{{"event", "probe_event"}, {"id", result["eventId"]}, {"payload", expected_payload}}}));
}

// Values nested tens of thousands deep are a few dozen kilobytes of text. The page's own
// JSON.stringify gives up long before that, but a script can post the text itself; the bridge
// refuses it as it arrives, before anything copies or writes it level by level.
TEST_F(BridgeTest, OverDeepMessagesAreRefusedAndTheProgramGoesOn) {
  const Json result = app_.run_async(R"JS(
    const done = arguments[arguments.length - 1];
    const nested = (levels) => "[".repeat(levels) + "]".repeat(levels);
    const post = (command, args) => window.webkit.messageHandlers.varnu
      .postMessage(`{"cmd":${JSON.stringify(command)},"args":{${args}}}`)
      .then((text) => JSON.parse(text), (error) => ({ posted: String(error) }));
    (async () => {
      const refused = [];
      for (const [command, args] of [
        ["clone_project", `"project":${nested(20000)}`],
        ["plugin:event|emit", `"event":"probe_event","payload":${nested(100000)}`],
        ["get_token", `"oauthRedirect":${nested(100000)}`],
        ["is_deployable", `"repo":${nested(100000)}`],
        ["plugin:store|set", `"rid":1,"key":"k","value":${nested(50000)}`],
      ]) {
        refused.push(await post(command, args));
      }
      const shallow = await post("plugin:event|emit",
                                 `"event":"probe_event","payload":${nested(100)}`);
      const after = await post("is_debug", "");
      return { refused, shallow, after };
    })().then(done, (error) => done({ error: String(error) }));
  )JS");
  ASSERT_TRUE(result.contains("refused")) << result.dump();
  const Json refused = {{"ok", false},
                        {"error", "the bridge message is nested deeper than 128 levels"}};
  for (const auto& outcome : result["refused"]) EXPECT_EQ(outcome, refused);
  EXPECT_EQ(result["refused"].size(), 5u);
  EXPECT_EQ(result["shallow"], Json({{"ok", true}, {"value", nullptr}}));
  EXPECT_EQ(result["after"], Json({{"ok", true}, {"value", false}}));
}

// A file's long text travels as a request body: it arrives byte for byte, writes made one after
// another without waiting land in the order made, and a body that is not UTF-8 text is refused.
TEST_F(BridgeTest, LongTextsArriveWholeAndInOrder) {
  namespace fs = std::filesystem;
  const fs::path data = app_.home().data_home() / VARNU_TEST_IDENTIFIER;
  fs::create_directories(data / "repo");
  const fs::path file = data / "repo" / "long.txt";
  const Json result = app_.run_async(R"JS(
    const [path, done] = arguments;
    const long = 'line "one"\\ \u00e9\u{1F600}\r\n\t{"cmd":"x"}\n'.repeat(40000);
    const write = (content) => window.__varnu.invoke("write_file", { filePath: path, content });
    (async () => {
      const answers = await Promise.all(
          [write("first"), write(long + "1"), write("short"), write(long + "2")]);
      const bytes = new TextEncoder().encode(long + "2");
      const header = '{"cmd":"write_file","args":{"filePath":' + JSON.stringify(path) +
                     '},"text":"content"}\n';
      const bytes2 = new Uint8Array([...new TextEncoder().encode(header), 0x61, 0xff, 0x62]);
      const post = (body, headers) =>
        fetch("varnu://localhost/__bridge", { method: "POST", body, headers })
          .then((response) => response.text(), () => "refused");
      const notUtf8 = await post(bytes2, { "Content-Type": "text/plain;charset=UTF-8" });
      const notText = [await post(new Blob([header + "x"])), await post(bytes2)];
      const after = await window.__varnu.invoke("is_debug");
      return { answers, notUtf8, notText, after, size: bytes.length };
    })().then(done, (error) => done({ error: String(error) }));
  )JS",
                                     Json::array({file.string()}));
  ASSERT_TRUE(result.contains("answers")) << result.dump();
  EXPECT_EQ(result["answers"], Json::array({"OK", "OK", "OK", "OK"}));
  // Posted by hand, without the bridge's secret: the program cannot tell these bytes from a Blob,
  // so it does not read them.
  EXPECT_EQ(result["notUtf8"], "refused");
  EXPECT_EQ(result["notText"], Json::array({"refused", "refused"}));
  EXPECT_EQ(result["after"], false);
  std::string expected;
  for (int i = 0; i < 40000; ++i)
    expected += "line \"one\"\\ \xC3\xA9\xF0\x9F\x98\x80\r\n\t{\"cmd\":\"x\"}\n";
  expected += "2";
  std::ifstream in(file, std::ios::binary);
  const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(written.size(), result["size"].get<std::size_t>());
  EXPECT_TRUE(written == expected) << "the file holds " << written.size() << " bytes";
}

// WebKit ends the program when the body of a request made from a Blob or a form with files is
// asked for; the posted-call route reads only what the bridge's own script posts, from the
// application origin. A worker started from a data: URL has an opaque origin.
TEST_F(BridgeTest, BodiesNotPostedByTheBridgeAreRefusedAndTheProgramLives) {
  const std::filesystem::path file = repo_file("posted.txt");
  const Json result = app_.run_async(R"JS(
    const [path, done] = arguments;
    const url = "varnu://localhost/__bridge";
    const text = { "Content-Type": "text/plain;charset=UTF-8" };
    const header = JSON.stringify({ cmd: "write_file", args: { filePath: path }, text: "content" });
    const post = (body, headers) => fetch(url, { method: "POST", body, headers })
      .then((response) => response.text(), () => "refused");
    const form = new FormData();
    form.append("content", new File([header + "\nx"], "a.txt", { type: "text/plain" }));
    const fromWorker = () => new Promise((resolve) => {
      const source = `fetch(${JSON.stringify(url)}, { method: "POST", headers: ${JSON.stringify(text)},
                                                      body: ${JSON.stringify(header + "\nx")} })
        .then((r) => r.text(), () => "refused").then((answer) => postMessage(answer));`;
      const worker = new Worker("data:text/javascript," + encodeURIComponent(source));
      worker.onmessage = (event) => resolve(event.data);
      worker.onerror = (event) => resolve("no worker: " + event.message);
    });
    (async () => {
      const refused = [
        await post(new Blob([header + "\nx"]), text),
        await post(form, text),
        await post(new Blob([header + "\nx"], { type: "text/plain;charset=UTF-8" })),
        await post(header + "\nx", text),
        await post(header + "\nx", { ...text, "Varnu-Call-Token": "0".repeat(32) }),
        await fromWorker(),
      ];
      const after = await window.__varnu.invoke("is_debug");
      return { refused, after };
    })().then(done, (error) => done({ error: String(error) }));
  )JS",
                                     Json::array({file.string()}));
  ASSERT_TRUE(result.contains("refused")) << result.dump();
  EXPECT_EQ(result["refused"], Json(std::vector<std::string>(6, "refused")));
  EXPECT_EQ(result["after"], false);
  EXPECT_FALSE(std::filesystem::exists(file));
}

// A posted call whose command is slow holds no later call: the page waits only until the program
// has received it. The program still receives the calls in the order the page made them: the
// writes after the slow call land in that order.
TEST_F(BridgeTest, ASlowPostedCallHoldsNoLaterCall) {
  const std::filesystem::path file = repo_file("order.txt");
  const Json result = app_.run_async(R"JS(
    const [path, done] = arguments;
    const long = "y".repeat(70000);
    const answered = [];
    const noted = (name, promise) => promise.then((value) => { answered.push(name); return value; });
    const write = (content) => window.__varnu.invoke("write_file", { filePath: path, content });
    const calls = [
      noted("slow", window.__varnu.invoke("probe_sleep", { ms: 3000, value: "slow", pad: long })),
      noted("long write", write(long)),
      noted("short write", write("last")),
      noted("quick", window.__varnu.invoke("is_debug")),
    ];
    Promise.all(calls).then((values) => done({ values, answered }),
                            (error) => done({ error: String(error) }));
  )JS",
                                     Json::array({file.string()}));
  ASSERT_TRUE(result.contains("values")) << result.dump();
  EXPECT_EQ(result["values"], Json::array({"slow", "OK", "OK", false}));
  EXPECT_EQ(result["answered"].back(), "slow") << result["answered"];
  EXPECT_EQ(contents(file), "last");
}

// JSON.stringify writes a surrogate without its partner as an escape, and the page's UTF-8
// encoder, which long texts go through, turns it into U+FFFD. Both ways give the file the same
// text.
TEST_F(BridgeTest, ALoneSurrogateIsWrittenAsReplacementByBothWaysIn) {
  const std::filesystem::path short_file = repo_file("short.txt");
  const std::filesystem::path long_file = repo_file("long.txt");
  const Json result = app_.run_async(R"JS(
    const [shortPath, longPath, done] = arguments;
    const text = "a\ud800b\udc00c";
    const write = (filePath, content) =>
      window.__varnu.invoke("write_file", { filePath, content }).catch((error) => ({ error }));
    Promise.all([write(shortPath, text), write(longPath, text + "z".repeat(70000))]).then(done);
  )JS",
                                     Json::array({short_file.string(), long_file.string()}));
  EXPECT_EQ(result, Json::array({"OK", "OK"}));
  const std::string expected =
      "a\xEF\xBF\xBD"
      "b\xEF\xBF\xBD"
      "c";
  EXPECT_EQ(contents(short_file), expected);
  EXPECT_TRUE(contents(long_file) == expected + std::string(70000, 'z'));
}

TEST_F(BridgeTest, TheWindowStaysOnTheApplicationOrigin) {
  const Json opened = app_.run(R"JS(
    const other = window.open("https://example.com/");
    location.href = "https://example.com/";
    return other === null;
  )JS");
  EXPECT_EQ(opened, true);
  // The page asks the program about the navigation before anything it sends afterwards: once a
  // command sent after it has its answer, the navigation was refused or is under way.
  const Json after = app_.run_async(R"JS(
    const done = arguments[arguments.length - 1];
    const look = () => ({ url: location.href, bridge: typeof window.__varnu });
    setTimeout(() => window.__varnu.invoke("is_debug").then(() => done(look()), () => done(look())));
  )JS");
  EXPECT_EQ(after["url"], "varnu://localhost/index.html");
  EXPECT_EQ(after["bridge"], "object");
}

TEST_F(BridgeTest, TheLocalFileSchemeServesTheDataFolderOnly) {
  namespace fs = std::filesystem;
  const fs::path data = app_.home().data_home() / VARNU_TEST_IDENTIFIER;
  fs::create_directories(data / "repo");
  fs::create_directories(data / ".ssh");
  // A 1 x 1 PNG.
  const unsigned char png[] = {
      0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
      0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
      0x00, 0x1f, 0x15, 0xc4, 0x89, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x44, 0x41, 0x54, 0x78,
      0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x00, 0x05, 0x00, 0x01, 0xff, 0x89, 0x99,
      0x3d, 0x1d, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
  std::ofstream(data / "repo" / "pixel.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(png), sizeof png);
  fs::copy_file(data / "repo" / "pixel.png", data / ".ssh" / "pixel.png");
  fs::copy_file(data / "repo" / "pixel.png", app_.home().home() / "outside.png");

  const Json loaded = app_.run_async(
      R"JS(
    const done = arguments[arguments.length - 1];
    const load = (path) => new Promise((resolve) => {
      const image = new Image();
      image.onload = () => resolve(image.naturalWidth);
      image.onerror = () => resolve("refused");
      image.src = window.__varnu.convertFileSrc(path);
    });
    Promise.all(arguments[0].map(load)).then(done);
  )JS",
      Json::array({Json::array({(data / "repo" / "pixel.png").string(),
                                (data / ".ssh" / "pixel.png").string(),
                                (app_.home().home() / "outside.png").string(),
                                (data / "repo" / ".." / ".." / ".." / "outside.png").string()})}));
  EXPECT_EQ(loaded, Json::array({1, "refused", "refused", "refused"}));
}

TEST_F(BridgeTest, WebKitDataStaysOutOfTheDataFolder) {
  app_.invoke("is_debug");
  namespace fs = std::filesystem;
  const fs::path data = app_.home().data_home() / VARNU_TEST_IDENTIFIER;
  for (const auto& entry : fs::directory_iterator(data)) {
    // Only the stores (and a store's temporary file while it is being saved).
    EXPECT_NE(entry.path().filename().string().find(".dat"), std::string::npos) << entry.path();
  }
  EXPECT_FALSE(fs::exists(app_.home().data_home() / "webkitgtk"));
}

}  // namespace
}  // namespace varnu::desktop
