/*
 * Builds the page's side of the bridge by filling placeholders in a fixed JavaScript template. In
 * the page, invoke sends a call as one JSON message over the message channel, or, when a top-level
 * text argument is longer than 65536 UTF-16 units, with fetch as a header line followed by that
 * text, the form parse_posted_call reads. Both ways bring back the text of an envelope, which
 * settles the promise. In the other direction, __dispatch runs the callback stored under an id by
 * transformCallback.
 */
#include "bridge/page_script.hpp"

#include <sys/utsname.h>

#include "bridge/call_token.hpp"
#include "bridge/envelope.hpp"
#include "origin/app_origin.hpp"
#include "varnu/shell/json.hpp"

namespace varnu::shell::bridge {
namespace {

// `__VARNU_OS__` is replaced by the OS facts as a JSON object literal; `__POSTED_CALL_URL__`,
// `__POSTED_CALL_TOKEN__` and `__POSTED_CALL_HEADER__` by the address posted calls go to, their
// secret and the header that carries it, as JSON strings.
constexpr std::string_view kScript = R"JS((() => {
  "use strict";
  if (window.__varnu) return;
  const channel = window.webkit.messageHandlers.varnu;
  const callbacks = new Map();
  let nextCallbackId = 1;

  // A call whose longest text argument is longer than this is posted to the application origin,
  // the text apart from the rest: the message channel copies and converts a text several times on
  // its way, and a file of a few megabytes would hold the window for longer than a frame.
  const POSTED_TEXT_LENGTH = 65536;
  const POSTED_CALL_URL = __POSTED_CALL_URL__;

  const longestText = (args) => {
    if (typeof args !== "object" || Array.isArray(args) || typeof args.toJSON === "function") {
      return null;
    }
    let longest = null;
    for (const [key, value] of Object.entries(args)) {
      if (typeof value === "string" && value.length > POSTED_TEXT_LENGTH &&
          (longest === null || value.length > args[longest].length)) {
        longest = key;
      }
    }
    return longest;
  };

  // A posted call carries the program's secret, the proof that its body is this script's own
  // text: the program cannot read a body made from a Blob or a file. The secret never reaches
  // anything of the page's: fetch is taken before the page's scripts run, and the request's
  // options have no prototype whose getters could read them.
  const POSTED_CALL_TOKEN = __POSTED_CALL_TOKEN__;
  const POSTED_CALL_HEADER = __POSTED_CALL_HEADER__;
  const fetchCall = fetch;

  // Settles once the program has received the call, with the answer still to come.
  const post = (body) =>
    fetchCall(POSTED_CALL_URL, {
      __proto__: null,
      method: "POST",
      headers: { __proto__: null, [POSTED_CALL_HEADER]: POSTED_CALL_TOKEN },
      body,
    }).then(
      (response) => ({ answer: response.text() }),
      (error) => { throw String(error); });

  // Calls reach the program in the order the page makes them. A posted call and the message
  // channel travel apart, so every call made after a posted one waits until the program has
  // received it; none waits for another's answer.
  let postedCall = null;

  const invoke = (cmd, args = {}) => {
    args = args ?? {};
    let textKey;
    let send;
    try {
      // Reading the arguments runs the page's getters and proxies, which may throw.
      textKey = longestText(args);
      if (textKey === null) {
        const message = JSON.stringify({ cmd, args });
        send = () => ({ answer: channel.postMessage(message) });
      } else {
        const rest = { ...args };
        delete rest[textKey];
        const body = JSON.stringify({ cmd, args: rest, text: textKey }) + "\n" + args[textKey];
        send = () => post(body);
      }
    } catch (error) {
      return Promise.reject(String(error));
    }
    const sent = postedCall ? postedCall.then(send) : Promise.resolve(send());
    if (textKey !== null) {
      const received = sent.then(() => {}, () => {});
      postedCall = received;
      received.then(() => {
        if (postedCall === received) postedCall = null;
      });
    }
    return sent.then(({ answer }) => answer).then((text) => {
      const reply = JSON.parse(text);
      if (reply.ok) return reply.value;
      throw reply.error;
    });
  };

  const transformCallback = (fn, once = false) => {
    const id = nextCallbackId++;
    callbacks.set(id, { fn, once });
    return id;
  };

  const unregisterCallback = (id) => {
    callbacks.delete(id);
  };

  const __dispatch = (id, payload) => {
    const entry = callbacks.get(id);
    if (!entry) return;
    if (entry.once) callbacks.delete(id);
    entry.fn(payload);
  };

  const convertFileSrc = (path) => "asset://localhost/" + encodeURIComponent(path);

  Object.defineProperty(window, "__varnu", {
    value: Object.freeze({
      invoke,
      transformCallback,
      unregisterCallback,
      __dispatch,
      convertFileSrc,
      os: Object.freeze(__VARNU_OS__),
    }),
    writable: false,
    configurable: false,
    enumerable: false,
  });

  // The title bar carries data-varnu-drag-region; a press on the bar itself (not on its texts)
  // moves the window, a double click maximises or restores it.
  window.addEventListener("mousedown", (event) => {
    if (event.button !== 0) return;
    const target = event.target;
    if (!(target instanceof Element) || !target.hasAttribute("data-varnu-drag-region")) return;
    event.preventDefault();
    const command = event.detail === 2
      ? "plugin:window|internal_toggle_maximize"
      : "plugin:window|start_dragging";
    invoke(command).catch(() => {});
  });
})();
)JS";

// Each placeholder stands once in kScript, unquoted, where JavaScript expects an expression. A
// name changed here must change there too, or fill_in throws.
constexpr std::string_view kOsPlaceholder = "__VARNU_OS__";
constexpr std::string_view kPostedCallUrlPlaceholder = "__POSTED_CALL_URL__";
constexpr std::string_view kPostedCallTokenPlaceholder = "__POSTED_CALL_TOKEN__";
constexpr std::string_view kPostedCallHeaderPlaceholder = "__POSTED_CALL_HEADER__";

// Replaces the first occurrence only. When the placeholder is absent, find gives npos and replace
// throws std::out_of_range.
void fill_in(std::string& script, std::string_view placeholder, const Json& value) {
  // The dump brings its own quotes and escapes, so a text with a quote or backslash cannot break
  // out of its literal. Bytes that are not UTF-8 become U+FFFD instead of making dump throw.
  script.replace(script.find(placeholder), placeholder.size(),
                 value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

}  // namespace

OsFacts current_os_facts() {
  // Positional, in the field order of OsFacts. The empty version and "x86_64" remain only when
  // uname fails.
  OsFacts os{"\n", "linux", "linux", "unix", "", "x86_64", ""};
  utsname name{};
  if (uname(&name) == 0) {
    // This is the release of the kernel, not of the distribution.
    os.version = name.release;
    os.arch = name.machine;
  }
  return os;
}

// The result contains the call token in readable form, so the script has to be kept as
// confidential as the token itself.
std::string page_bridge_script(const OsFacts& os, std::string_view call_token) {
  // The keys become the properties of window.__varnu.os, so page code depends on their spelling.
  const Json facts = {{"eol", os.eol},
                      {"type", os.type},
                      {"platform", os.platform},
                      {"family", os.family},
                      {"version", os.version},
                      {"arch", os.arch},
                      {"exe_extension", os.exe_extension}};
  // A copy, because fill_in edits the text in place and each call starts from the untouched
  // template.
  std::string script(kScript);
  // kPostedCallPath has no leading "/", so the separator has to come from the end of kAppOrigin.
  fill_in(script, kPostedCallUrlPlaceholder,
          std::string(origin::kAppOrigin) + std::string(kPostedCallPath));
  fill_in(script, kPostedCallTokenPlaceholder, std::string(call_token));
  // Taken from the shared constant, so that the script sends the secret under the very header name
  // the program declares.
  fill_in(script, kPostedCallHeaderPlaceholder, std::string(kCallTokenHeader));
  // Filled in last, so the texts uname returned are not searched for the other placeholders. The
  // object literal lands inside Object.freeze, which makes the facts read-only for the page.
  fill_in(script, kOsPlaceholder, facts);
  return script;
}

}  // namespace varnu::shell::bridge
