#include "bridge/page_script.hpp"

#include <sys/utsname.h>

#include "varnu/shell/json.hpp"

namespace varnu::shell::bridge {
namespace {

// `__VARNU_OS__` is replaced by the OS facts as a JSON object literal.
constexpr std::string_view kScript = R"JS((() => {
  "use strict";
  if (window.__varnu) return;
  const channel = window.webkit.messageHandlers.varnu;
  const callbacks = new Map();
  let nextCallbackId = 1;

  const invoke = (cmd, args = {}) => {
    let message;
    try {
      message = JSON.stringify({ cmd, args: args ?? {} });
    } catch (error) {
      return Promise.reject(String(error));
    }
    return channel.postMessage(message).then((text) => {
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

constexpr std::string_view kOsPlaceholder = "__VARNU_OS__";

}  // namespace

OsFacts current_os_facts() {
  OsFacts os{"\n", "linux", "linux", "unix", "", "x86_64", ""};
  utsname name{};
  if (uname(&name) == 0) {
    os.version = name.release;
    os.arch = name.machine;
  }
  return os;
}

std::string page_bridge_script(const OsFacts& os) {
  const Json facts = {{"eol", os.eol},
                      {"type", os.type},
                      {"platform", os.platform},
                      {"family", os.family},
                      {"version", os.version},
                      {"arch", os.arch},
                      {"exe_extension", os.exe_extension}};
  std::string script(kScript);
  script.replace(script.find(kOsPlaceholder), kOsPlaceholder.size(),
                 facts.dump(-1, ' ', false, Json::error_handler_t::replace));
  return script;
}

}  // namespace varnu::shell::bridge
