import { beforeEach, describe, expect, test } from "vitest";
import { canSendResetInstructions, setPasswordProblem, signupInputOk } from "../../src/account/checks";
import { dialogForStatus, runGoogleChain, type AccountDialog } from "../../src/account/googleChain";
import type { VarnuHost } from "../../src/bridge/host";
import type { AccountStatus } from "../../src/state/records";

describe("the account status decides the dialog", () => {
  const table: [string, AccountStatus, string, AccountDialog][] = [
    ["ready", { Ready: { access_token: "t" } }, "Account is ready.", "login"],
    ["e-mail not found", { Incomplete: { status: 1000 } }, "Account is incomplete.", "signup"],
    ["e-mail unverified", { Incomplete: { status: 1001 } }, "Account is incomplete.", "verify-email"],
    ["password not set", { Incomplete: { status: 1003 } }, "Account is incomplete.", "set-password"],
    ["GitHub not linked", { Incomplete: { status: 1004 } }, "Account is incomplete.", "signup"],
    ["an unlisted code", { Incomplete: { status: 1234 } }, "Account is incomplete.", "signup"],
    ["no account (a bare text)", "NotFound", "Account not found.", "signup"],
  ];
  test.each(table)("%s", (_name, status, note, dialog) => {
    expect(dialogForStatus(status)).toEqual({ note, dialog });
  });

  test("a form the page does not know is a failure", () => {
    expect(() => dialogForStatus({ Other: {} } as unknown as AccountStatus)).toThrow(TypeError);
  });
});

describe("account form checks", () => {
  // token, password, repeated -> message
  const table: [string, string, string, string | undefined][] = [
    ["", "", "", "Please input token from email."],
    ["", "abcdef", "abcdef", "Please input token from email."],
    ["tok", "", "x", "Password minimum 6 characters."],
    ["tok", "abcde", "abcde", "Password minimum 6 characters."],
    ["tok", "abcdef", "abcdeg", "Repeated password doesn't match."],
    ["tok", "abcdef", "", "Repeated password doesn't match."],
    ["tok", "abcdef", "abcdef", undefined],
    ["tok", "ääääää", "ääääää", undefined],
    ["tok", "😀😀😀", "😀😀😀", "Password minimum 6 characters."],
  ];
  test.each(table)("set password: token %j, password %j, repeated %j", (token, password, repeated, message) => {
    expect(setPasswordProblem(token, password, repeated)).toBe(message);
  });

  test.each([
    ["a@b.example", false],
    ["ab@c.example", true],
    ["é@bcdefgh.io", true],
    ["", false],
  ])("reset instructions for %j: %s", (email, enabled) => {
    expect(canSendResetInstructions(email)).toBe(enabled);
  });

  test.each([
    ["a@b.c", "pw", "pw", true],
    ["a@b.c", "", "", false],
    ["", "pw", "pw", false],
    ["a@b.c", "pw", "pW", false],
    ["a@b.c", "x", "x", true],
  ])("sign-up input %j %j %j -> %s", (email, password, repeated, ok) => {
    expect(signupInputOk(email, password, repeated)).toBe(ok);
  });
});

describe("the Google chain", () => {
  let calls: { cmd: string; args: Record<string, unknown> }[];
  let answers: Record<string, (args: Record<string, unknown>) => unknown>;

  beforeEach(() => {
    calls = [];
    answers = {
      get_token: () => ({ access_token: "ya29.secret", refresh_token: "1//refresh-secret", expires_in: 3599, token_type: "Bearer" }),
      get_profile: () => ({ email: "person@gmail.com", name: "P" }),
      check_email_oauth: () => ({ Ready: { access_token: "platform-secret" } }),
    };
    const bridge: VarnuHost = {
      invoke: async (cmd, args = {}) => {
        calls.push({ cmd, args });
        const answer = answers[cmd];
        return answer ? answer(args) : null;
      },
      transformCallback: () => 1,
      unregisterCallback: () => undefined,
      convertFileSrc: (path) => path,
    };
    (globalThis as { window?: unknown }).window = { __varnu: bridge };
  });

  const messages = () => calls.filter((call) => call.cmd === "plugin:log|log").map((call) => call.args.message as string);
  const commands = () => calls.filter((call) => call.cmd !== "plugin:log|log");
  const redirect = { code: "4/code-secret", scope: "email profile", authuser: 0, prompt: "consent" };

  test("code, profile, status, then the dialog; no secret reaches a log line", async () => {
    const seen: string[] = [];
    await runGoogleChain(redirect, "Dev", {
      handOverEmail: (email) => seen.push(`email ${email}`),
      requestDialog: (dialog) => seen.push(`dialog ${dialog}`),
    });
    expect(commands()).toEqual([
      { cmd: "get_token", args: { oauthRedirect: redirect } },
      { cmd: "get_profile", args: { accessToken: "ya29.secret" } },
      { cmd: "check_email_oauth", args: { env: "Dev", email: "person@gmail.com" } },
    ]);
    expect(seen).toEqual(["email person@gmail.com", "dialog login"]);
    const lines = messages();
    expect(lines[0]).toMatch(/^Received OAuth redirect event: \{.*"scope":"email profile"/);
    expect(lines[1]).toMatch(/^OAuth response: \{.*"token_type":"Bearer"/);
    expect(lines[2]).toMatch(/^Account status: \{"Ready":\{"access_token":/);
    expect(lines[3]).toBe("Account is ready.");
    for (const secret of ["code-secret", "ya29.secret", "refresh-secret", "platform-secret"]) {
      expect(lines.join("\n")).not.toContain(secret);
    }
  });

  test("a failure after the profile keeps the address, requests nothing and logs the error as JSON", async () => {
    answers.check_email_oauth = () => Promise.reject({ error_code: 100, message: "Unauthorized access." });
    const seen: string[] = [];
    await runGoogleChain(redirect, "Production", {
      handOverEmail: (email) => seen.push(`email ${email}`),
      requestDialog: (dialog) => seen.push(`dialog ${dialog}`),
    });
    expect(seen).toEqual(["email person@gmail.com"]);
    expect(messages().at(-1)).toBe('Error processing OAuth response: {"error_code":100,"message":"Unauthorized access."}');
  });
});
