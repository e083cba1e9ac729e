// The page bridge script runs in Node against a stand-in of the page's globals: the message
// channel records what the page posts and answers with envelopes the test chooses.

#include "bridge/page_script.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "varnu/shell/json.hpp"
#include "varnu/test/temp_dir.hpp"

namespace varnu::shell::bridge {
namespace {

// Runs `scenario` (an async function body with `v` = window.__varnu, `posted` = the posted
// messages, `answer(envelope)` = the channel's next reply, `mousedown(init)` = a press, `fetched` =
// the calls posted as requests, answered by `release[i](envelope or Error)`, `order` = the
// commands of both in the order they left) after the bridge script and returns the JSON it
// resolves with.
constexpr std::string_view kToken = "0123456789abcdef0123456789abcdef";

Json run_in_node(const std::string& scenario) {
  test::TempDir dir;
  const std::string harness = R"JS(
class Element {
  constructor(attrs = {}) { this.attrs = attrs; }
  hasAttribute(name) { return name in this.attrs; }
}
const listeners = {};
const posted = [];
let replies = [];
const answer = (text) => replies.push(text);
const order = [];
const fetched = [];
const release = [];
globalThis.fetch = (url, init) => {
  const body = init.body;
  fetched.push({ url, method: init.method, header: JSON.parse(body.slice(0, body.indexOf("\n"))),
                 text: body.slice(body.indexOf("\n") + 1), headers: init.headers,
                 prototypes: [Object.getPrototypeOf(init), Object.getPrototypeOf(init.headers)] });
  order.push(fetched.at(-1).header.cmd);
  // An envelope answers at once; a response whose text() is still pending is a call that has
  // arrived with its answer still to come.
  return new Promise((resolve, reject) => release.push((reply) => reply instanceof Error
    ? reject(reply)
    : resolve(typeof reply === "string" ? { text: () => Promise.resolve(reply) } : reply)));
};
const window = {
  webkit: { messageHandlers: { varnu: { postMessage(text) {
    posted.push(JSON.parse(text));
    order.push(posted.at(-1).cmd);
    return Promise.resolve(replies.shift() ?? '{"ok":true,"value":null}');
  } } } },
  addEventListener(type, fn) { (listeners[type] ??= []).push(fn); },
};
globalThis.window = window;
globalThis.Element = Element;
const mousedown = (init) => {
  let prevented = false;
  const event = { button: 0, detail: 1, ...init, preventDefault() { prevented = true; } };
  for (const fn of listeners.mousedown ?? []) fn(event);
  return prevented;
};
)JS" + page_bridge_script(OsFacts{"\n", "linux", "linux", "unix", "6.1.0", "x86_64", ""}, kToken) +
                              "\nconst v = window.__varnu;\n(async () => {\n" + scenario +
                              "\n})().then((r) => console.log(JSON.stringify(r)), (e) => "
                              "console.log(JSON.stringify({ thrown: String(e) })));\n";
  std::ofstream(dir / "test.js") << harness;
  const std::string command = "node " + (dir / "test.js").string() + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::string output;
  char buffer[4096];
  while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  if (pipe != nullptr) pclose(pipe);
  Json result = Json::parse(output, nullptr, false);
  EXPECT_FALSE(result.is_discarded()) << output;
  return result;
}

TEST(PageScript, InvokeResolvesWithTheValueAndRejectsWithTheRawError) {
  const Json result = run_in_node(R"JS(
    answer('{"ok":true,"value":{"a":[1,2]}}');
    const value = await v.invoke("get_setting");
    answer('{"ok":false,"error":"Command get_logs not found"}');
    const text = await v.invoke("get_logs", { repositoryPath: "/r" }).catch((e) => e);
    answer('{"ok":false,"error":{"FailedToGetStore":"Setting not found"}}');
    const record = await v.invoke("get_setting", null).catch((e) => e);
    return { value, text, record, posted };
  )JS");
  EXPECT_EQ(result["value"], Json::parse(R"({"a":[1,2]})"));
  EXPECT_EQ(result["text"], "Command get_logs not found");
  EXPECT_EQ(result["record"], Json::parse(R"({"FailedToGetStore":"Setting not found"})"));
  EXPECT_EQ(result["posted"], Json::parse(R"([
    {"cmd":"get_setting","args":{}},
    {"cmd":"get_logs","args":{"repositoryPath":"/r"}},
    {"cmd":"get_setting","args":{}}])"));
}

// Arguments that cannot be read or written as JSON give a rejected promise, as every failure
// does, never an exception from invoke itself: callers only handle the promise.
TEST(PageScript, ArgumentsThatCannotBeReadRejectTheCall) {
  const Json result = run_in_node(R"JS(
    const revoked = Proxy.revocable({}, {});
    revoked.revoke();
    const cyclic = {};
    cyclic.self = cyclic;
    const cases = [
      Object.defineProperty({}, "content", { enumerable: true, get() { throw new Error("getter"); } }),
      new Proxy({}, { ownKeys() { throw new Error("keys"); } }),
      revoked.proxy,
      { value: 1n },
      cyclic,
    ];
    const outcomes = [];
    for (const args of cases) {
      try {
        outcomes.push(await v.invoke("write_file", args).then(() => "resolved", () => "rejected"));
      } catch (error) {
        outcomes.push("threw");
      }
    }
    return { outcomes, posted, fetched };
  )JS");
  EXPECT_EQ(result["outcomes"], Json(std::vector<std::string>(5, "rejected")));
  EXPECT_EQ(result["posted"], Json::array());
  EXPECT_EQ(result["fetched"], Json::array());
}

// A long text goes as a request body, apart from the rest of the call; calls made meanwhile wait
// for its answer, so the program gets every call in the order the page made it.
TEST(PageScript, ALongTextIsPostedAndLaterCallsWaitForItsAnswer) {
  const Json result = run_in_node(R"JS(
    const tick = () => new Promise((resolve) => setTimeout(resolve, 0));
    const long = 'a\n"b"\\c\u00e9'.repeat(20000);
    const first = v.invoke("write_file", { filePath: "/f", content: long });
    const second = v.invoke("is_debug");
    const third = v.invoke("write_file", { filePath: "/f", content: long + "x" });
    await tick();
    const before = order.slice();
    release[0]('{"ok":true,"value":"OK"}');
    await tick();
    const between = order.slice();
    release[1](new Error("Load failed"));
    const answers = await Promise.all([first, second, third.catch((e) => ({ rejected: e }))]);
    const short = await v.invoke("write_file", { filePath: "/f", content: "short" });
    return { before, between, order, answers, short, posted,
             fetched: fetched.map(({ url, method, header, text }) =>
                 ({ url, method, header, same: text === long || text === long + "x" })) };
  )JS");
  EXPECT_EQ(result["before"], Json::parse(R"(["write_file"])"));
  EXPECT_EQ(result["between"], Json::parse(R"(["write_file", "is_debug", "write_file"])"));
  EXPECT_EQ(result["answers"], Json::parse(R"(["OK", null, {"rejected": "Error: Load failed"}])"));
  EXPECT_EQ(result["short"], nullptr);
  EXPECT_EQ(result["posted"], Json::parse(R"([{"cmd":"is_debug","args":{}},
    {"cmd":"write_file","args":{"filePath":"/f","content":"short"}}])"));
  const Json posted_call = {
      {"url", "varnu://localhost/__bridge"},
      {"method", "POST"},
      {"header", {{"cmd", "write_file"}, {"args", {{"filePath", "/f"}}}, {"text", "content"}}},
      {"same", true}};
  EXPECT_EQ(result["fetched"], Json::array({posted_call, posted_call}));
}

// Later calls wait until the program has received a posted call, never for its answer: a slow
// command does not hold the page. The request carries the secret, in options no getter of the
// page's can reach.
TEST(PageScript, LaterCallsWaitOnlyUntilAPostedCallHasArrived) {
  const Json result = run_in_node(R"JS(
    const tick = () => new Promise((resolve) => setTimeout(resolve, 0));
    const long = "x".repeat(70000);
    let answerSlow;
    const slowText = new Promise((resolve) => { answerSlow = resolve; });
    const slow = v.invoke("probe_sleep", { pad: long, value: "slow" });
    const quick = v.invoke("is_debug");
    await tick();
    const before = order.slice();
    release[0]({ text: () => slowText });
    await tick();
    const afterArrival = order.slice();
    const quickAnswer = await quick;
    let slowSettled = false;
    slow.then(() => { slowSettled = true; });
    await tick();
    const settledEarly = slowSettled;
    answerSlow(' {"ok":true,"value":"slow"}');
    const slowAnswer = await slow;
    const [{ headers, prototypes }] = fetched;
    return { before, afterArrival, quickAnswer, settledEarly, slowAnswer, headers, prototypes };
  )JS");
  EXPECT_EQ(result["before"], Json::parse(R"(["probe_sleep"])"));
  EXPECT_EQ(result["afterArrival"], Json::parse(R"(["probe_sleep", "is_debug"])"));
  EXPECT_EQ(result["quickAnswer"], nullptr);
  EXPECT_EQ(result["settledEarly"], false);
  EXPECT_EQ(result["slowAnswer"], "slow");
  EXPECT_EQ(result["headers"], Json({{"Varnu-Call-Token", std::string(kToken)}}));
  EXPECT_EQ(result["prototypes"], Json::array({nullptr, nullptr}));
}

TEST(PageScript, CallbacksAreDispatchedByIdAndOnceCallbacksOnlyOnce) {
  const Json result = run_in_node(R"JS(
    const seen = [];
    const keep = v.transformCallback((p) => seen.push(["keep", p]));
    const once = v.transformCallback((p) => seen.push(["once", p]), true);
    const gone = v.transformCallback((p) => seen.push(["gone", p]));
    v.unregisterCallback(gone);
    for (const id of [keep, once, gone, keep, once, 999]) v.__dispatch(id, { n: id });
    return { distinct: new Set([keep, once, gone]).size, seen, keep, once };
  )JS");
  EXPECT_EQ(result["distinct"], 3);
  const Json& keep = result["keep"];
  const Json& once = result["once"];
  EXPECT_EQ(result["seen"],
            Json::array({Json::array({"keep", {{"n", keep}}}), Json::array({"once", {{"n", once}}}),
                         Json::array({"keep", {{"n", keep}}})}));
}

TEST(PageScript, APressOnTheDragRegionItselfMovesOrMaximisesTheWindow) {
  const Json result = run_in_node(R"JS(
    const bar = new Element({ "data-varnu-drag-region": "" });
    const title = new Element({});
    const prevented = [
      mousedown({ target: bar }),
      mousedown({ target: bar, detail: 2 }),
      mousedown({ target: title }),
      mousedown({ target: bar, button: 2 }),
      mousedown({ target: null }),
    ];
    await new Promise((resolve) => setTimeout(resolve, 0));
    return { prevented, posted };
  )JS");
  EXPECT_EQ(result["prevented"], Json::parse("[true, true, false, false, false]"));
  EXPECT_EQ(result["posted"], Json::parse(R"([
    {"cmd":"plugin:window|start_dragging","args":{}},
    {"cmd":"plugin:window|internal_toggle_maximize","args":{}}])"));
}

TEST(PageScript, TheGlobalIsFrozenAndCarriesTheOsFacts) {
  const Json result = run_in_node(R"JS(
    let replaced = true;
    try { window.__varnu = {}; } catch (e) {}
    replaced = window.__varnu !== v;
    return { frozen: Object.isFrozen(v) && Object.isFrozen(v.os), replaced, os: v.os,
             src: v.convertFileSrc("/data/repo/a b#?.png") };
  )JS");
  EXPECT_EQ(result["frozen"], true);
  EXPECT_EQ(result["replaced"], false);
  EXPECT_EQ(result["os"], Json::parse(R"({"eol":"\n","type":"linux","platform":"linux",
    "family":"unix","version":"6.1.0","arch":"x86_64","exe_extension":""})"));
  EXPECT_EQ(result["src"], "asset://localhost/%2Fdata%2Frepo%2Fa%20b%23%3F.png");
}

}  // namespace
}  // namespace varnu::shell::bridge
