import { beforeEach, expect, test } from "vitest";
import { invoke } from "../../src/bridge/command";
import type { VarnuHost } from "../../src/bridge/host";
import * as log from "../../src/bridge/log";
import { listen, localFileUrl } from "../../src/bridge/shell";
import { storeRead, storeWrite } from "../../src/bridge/store";

interface Call {
  cmd: string;
  args: Record<string, unknown>;
}

// A recording stand-in for the shell's injected object.
let calls: Call[];
let answers: Record<string, (args: Record<string, unknown>) => unknown>;
let callbacks: Map<number, (payload: unknown) => void>;

beforeEach(() => {
  calls = [];
  callbacks = new Map();
  answers = {};
  const bridge: VarnuHost = {
    invoke: async (cmd, args = {}) => {
      calls.push({ cmd, args });
      const answer = answers[cmd];
      return answer ? answer(args) : null;
    },
    transformCallback: (fn) => {
      const id = callbacks.size + 1;
      callbacks.set(id, fn);
      return id;
    },
    unregisterCallback: (id) => void callbacks.delete(id),
    convertFileSrc: (path) => "asset://localhost/" + encodeURIComponent(path),
  };
  (globalThis as { window?: unknown }).window = { __varnu: bridge };
});

test("a command without arguments sends an empty object; absent keys are left out", async () => {
  await invoke("get_list_repositories");
  await invoke("me", { env: "Production", accessToken: undefined });
  expect(calls).toEqual([
    { cmd: "get_list_repositories", args: {} },
    { cmd: "me", args: { env: "Production" } },
  ]);
});

test("a rejection arrives as the raw error value", async () => {
  answers.get_logs = () => Promise.reject("Command get_logs not found");
  await expect(invoke("get_logs", { repositoryPath: "/r" })).rejects.toBe("Command get_logs not found");
});

test("every store access opens its own handle; a missing key reads as undefined", async () => {
  let rid = 0;
  answers["plugin:store|load"] = () => ++rid;
  answers["plugin:store|get"] = ({ key }) => (key === "environment" ? ["Dev", true] : [null, false]);
  expect(await storeRead(".setting.dat", "environment")).toBe("Dev");
  expect(await storeRead(".setting.dat", "missing")).toBeUndefined();
  await storeWrite(".setting.dat", "environment", "Production");
  expect(calls).toEqual([
    { cmd: "plugin:store|load", args: { path: ".setting.dat" } },
    { cmd: "plugin:store|get", args: { rid: 1, key: "environment" } },
    { cmd: "plugin:store|load", args: { path: ".setting.dat" } },
    { cmd: "plugin:store|get", args: { rid: 2, key: "missing" } },
    { cmd: "plugin:store|load", args: { path: ".setting.dat" } },
    { cmd: "plugin:store|set", args: { rid: 3, key: "environment", value: "Production" } },
  ]);
});

test("log lines carry level, redacted message and the caller's location; a failed send is dropped", async () => {
  answers["plugin:log|log"] = () => Promise.reject("log plugin gone");
  function reportProgress() {
    log.debug("Entered repository URL: https://me:pw@git.example.com/r.git");
  }
  reportProgress();
  log.error("Failed to clone repository: boom");
  await new Promise((settle) => setTimeout(settle, 0));
  expect(calls[0]).toMatchObject({
    cmd: "plugin:log|log",
    args: { level: 2, message: "Entered repository URL: https://***@git.example.com/r.git" },
  });
  expect(calls[0].args.location).toMatch(/^reportProgress@.*bridgeCalls\.test\.ts:\d+:\d+$/);
  expect(calls[1].args).toMatchObject({ level: 5, message: "Failed to clone repository: boom" });
  expect(Object.keys(calls[1].args).sort()).toEqual(["level", "location", "message"]);
});

test("an event subscription registers a handler, delivers payloads and ends with unlisten", async () => {
  answers["plugin:event|listen"] = () => 41;
  const seen: unknown[] = [];
  const stop = await listen<{ code: string }>("oauth_redirect_uri", (event) => seen.push(event.payload));
  expect(calls).toEqual([
    { cmd: "plugin:event|listen", args: { event: "oauth_redirect_uri", target: { kind: "Any" }, handler: 1 } },
  ]);
  callbacks.get(1)?.({ event: "oauth_redirect_uri", id: 41, payload: { code: "c" } });
  expect(seen).toEqual([{ code: "c" }]);
  await stop();
  expect(calls[1]).toEqual({ cmd: "plugin:event|unlisten", args: { event: "oauth_redirect_uri", eventId: 41 } });
  expect(callbacks.size).toBe(0);
});

test("local files become asset-scheme URLs without a call", () => {
  expect(localFileUrl("/home/u/w/r/a b.png")).toBe("asset://localhost/%2Fhome%2Fu%2Fw%2Fr%2Fa%20b.png");
  expect(calls).toEqual([]);
});
