import { describe, expect, test } from "vitest";
import { withoutAbsentValues } from "../../src/bridge/command";
import { errorJson, errorText } from "../../src/bridge/errorText";
import { redactLogMessage, redactUrl } from "../../src/bridge/redact";
import { frameLocation, stackFrames } from "../../src/bridge/stackLocation";

describe("error text", () => {
  test.each([
    ["UnsupportedFileType", "UnsupportedFileType", '"UnsupportedFileType"'],
    [{ error_code: 100, message: "Unauthorized access." }, '{"error_code":100,"message":"Unauthorized access."}', '{"error_code":100,"message":"Unauthorized access."}'],
    [{ GitError: "remote: not found" }, '{"GitError":"remote: not found"}', '{"GitError":"remote: not found"}'],
    [new SyntaxError("Unexpected token"), "SyntaxError: Unexpected token", '"SyntaxError: Unexpected token"'],
    [new Error("Environment not set. Fallback to Production."), "Error: Environment not set. Fallback to Production.", '"Error: Environment not set. Fallback to Production."'],
    [null, "null", "null"],
  ])("%o", (error, text, json) => {
    expect(errorText(error)).toBe(text);
    expect(errorJson(error)).toBe(json);
  });
});

describe("command arguments", () => {
  test("absent values are left out so the bridge names the missing key", () => {
    expect(withoutAbsentValues({ env: "Production", accessToken: undefined })).toEqual({ env: "Production" });
    expect(withoutAbsentValues({ id: null, runner: 0, content: "" })).toEqual({ runner: 0, content: "" });
  });
});

describe("log location from a call stack", () => {
  const url = "varnu://localhost/assets/index-CV9uKA9W.js";
  const http = "http://127.0.0.1:4173/assets/index-x.js";
  test.each([
    ["desktop web view, named", `debug@${url}:12:345\nreadEnvironment@${url}:40:12\n@${url}:1:2`, `readEnvironment@${url}:40:12`],
    ["desktop web view, unnamed", `debug@${url}:12:345\n@${url}:41:7\nglobal code@${url}:1:2`, `<anonymous>@${url}:41:7`],
    ["desktop web view, bare position", `debug@${url}:12:345\n${url}:41:7`, `<anonymous>@${url}:41:7`],
    ["desktop web view, async function", `debug@${url}:2:35\nasyncOne@${url}:10:52`, `asyncOne@${url}:10:52`],
    ["desktop web view, native frames skipped", `debug@${url}:12:345\nforEach@[native code]\nlist@${url}:9:9`, `list@${url}:9:9`],
    ["Chromium, named", `Error\n    at debug (${http}:12:345)\n    at readEnvironment (${http}:40:12)`, `readEnvironment@${http}:40:12`],
    ["Chromium, method", `Error\n    at debug (${http}:1:1)\n    at Object.onClick [as click] (${http}:7:8)`, `Object.onClick [as click]@${http}:7:8`],
    ["Chromium, async", `Error\n    at debug (${http}:1:1)\n    at async signIn (${http}:3:4)`, `signIn@${http}:3:4`],
    ["Chromium, unnamed", `Error\n    at debug (${http}:12:345)\n    at ${http}:41:7`, `<anonymous>@${http}:41:7`],
    ["no caller frame", `Error\n    at debug (${http}:12:345)`, undefined],
    ["no stack", undefined, undefined],
  ])("%s", (_name, stack, location) => {
    expect(frameLocation(stack, 1)).toBe(location);
  });

  test("the real stack of this engine yields this test's frame", () => {
    function askForLine() {
      return frameLocation(new Error().stack, 0);
    }
    expect(askForLine()).toMatch(/^askForLine@.*bridge\.test\.ts:\d+:\d+$/);
    expect(stackFrames(new Error().stack).length).toBeGreaterThan(0);
  });
});

describe("log redaction", () => {
  test.each([
    ["Entered repository URL: https://bob:s3cret@git.example.com/a.git", "Entered repository URL: https://***@git.example.com/a.git"],
    ["Entered repository URL: https://ghp_token@github.com/a", "Entered repository URL: https://***@github.com/a"],
    ['Token: {"access_token":"ya29.abc","token_type":"Bearer"}', 'Token: {"access_token":"***","token_type":"Bearer"}'],
    ['Redirect: {"code":"4/0Ab","scope":"email"}', 'Redirect: {"code":"***","scope":"email"}'],
    ['Login: {"username":"a@b.c","password":"hunter2"}', 'Login: {"username":"a@b.c","password":"***"}'],
    ["Entered repository URL: https://github.com/a/b", "Entered repository URL: https://github.com/a/b"],
    ["User: {\"email\":\"a@b.c\"}", "User: {\"email\":\"a@b.c\"}"],
    ["ssh://git@h.test/a and git+ssh://u:p@h.test/b", "ssh://***@h.test/a and git+ssh://***@h.test/b"],
    ["HTTPS://u@h.test x://y://z@h.test", "HTTPS://***@h.test x://y://***@h.test"],
    ["no scheme letter: 1.2://u@h.test, ://u@h.test", "no scheme letter: 1.2://u@h.test, ://u@h.test"],
    ["stops at a path: https://h.test/a@b and https://a b@c", "stops at a path: https://h.test/a@b and https://a b@c"],
  ])("%s", (message, logged) => {
    expect(redactLogMessage(message)).toBe(logged);
  });

  // The page logs the Clone dialog's URL field on every change, so a pasted text of any length
  // goes through here. A pattern that retries from every letter of a long scheme-like run needs
  // seconds for these texts and overruns the test's time limit; a linear walk is done at once.
  const run = "a.".repeat(50_000);
  test.each([
    ["a long run and a '?'", run + "?", run + "?"],
    ["the same run behind a scheme", "https://" + run + "?", "https://" + run + "?"],
    ["the same run as user-info", "https://" + run + "@h.test/a", "https://***@h.test/a"],
    ["a run four times longer", run.repeat(4) + "?", run.repeat(4) + "?"],
  ])("%s is handled at once", (_name, message, logged) => {
    expect(redactLogMessage(message)).toBe(logged);
  });

  // A field that holds one URL: a password may hold "/", "?", "#" and "@", and the scp form has no
  // scheme, so the user-info after a ":" runs to the last "@", as the back end reads it.
  test.each([
    ["https://user:pa/ss@host/repo.git", "https://***@host/repo.git"],
    ["https://user:p@ss/w?x#y@host:8443/a/b.git?q=1", "https://***@host:8443/a/b.git?q=***"],
    ["user:pw@host:path/repo.git", "***@host:path/repo.git"],
    ["user:p/w@host:owner/repo.git", "***@host:owner/repo.git"],
    ["https://host:8443/@scope/pkg", "https://***@scope/pkg"],
    ["git@host:owner/repo.git", "git@host:owner/repo.git"],
    ["https://token@host/a", "https://token@host/a"],
    ["https://github.com/a/b", "https://github.com/a/b"],
    ["user:pw", "user:pw"],
    ["", ""],
    // Every value of the query is masked, up to a fragment, as the back end masks it.
    ["https://host/x.git?access_token=s3cr3t", "https://host/x.git?access_token=***"],
    ["https://u:pw@host/x.git?a=1&token&b=&=v#f=2", "https://***@host/x.git?a=***&***&b=&=***#f=2"],
    ["https://user:pa?ss@host/repo.git?t=1", "https://***@host/repo.git?t=***"],
    ["git@host:owner/repo.git?t=1", "git@host:owner/repo.git?t=***"],
    ["https://host/x.git?", "https://host/x.git?"],
    ["https://host/x.git#?t=1", "https://host/x.git#?t=1"],
  ])("the URL %j", (url, shown) => {
    expect(redactUrl(url)).toBe(shown);
  });

  test("masks user-info as one pattern over the whole text would, on many short random texts", () => {
    const pattern = /([a-z][a-z0-9+.-]*:\/\/)[^\s/?#@]*@/gi;
    const alphabet = "a1.+:/@?# Z";
    let seed = 2024;
    const next = () => (seed = (seed * 1103515245 + 12345) % 2 ** 31);
    for (let round = 0; round < 20_000; round++) {
      let text = "";
      for (let i = next() % 16; i > 0; i--) text += next() % 6 === 0 ? "://" : alphabet[next() % alphabet.length];
      expect(redactLogMessage(text), text).toBe(text.replace(pattern, "$1***@"));
    }
  });
});
