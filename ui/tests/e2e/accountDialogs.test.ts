import { describe, expect, test } from "vitest";
import { useBrowser, VarnuPage, type StubConfig } from "./varnu";

const browser = useBrowser();

const OAUTH_EVENT = "oauth_redirect_uri";
const REDIRECT = { code: "4/0Acode-secret", scope: "email profile", authuser: 0, prompt: "consent" };
const GOOGLE_TOKEN = {
  access_token: "ya29.google-secret",
  expires_in: 3599,
  refresh_token: "1//refresh-secret",
  refresh_token_expires_in: null,
  scope: "email",
  token_type: "Bearer",
};
const GOOGLE_EMAIL = "person@gmail.com";
const SECRETS = ["0Acode-secret", "google-secret", "refresh-secret", "platform-secret", "hunter22", "reset-tok-secret"];

/** Opens Settings signed out and waits until the account area holds its event subscription. */
async function accountArea(varnu: VarnuPage) {
  await varnu.activity("Settings").click();
  const panel = varnu.page.locator("[data-panel=settings]");
  await panel.getByRole("button", { name: "Signup" }).waitFor();
  await expect.poll(async () => (await varnu.callsOf("plugin:event|listen")).length).toBe(1);
  return panel;
}

function dialog(varnu: VarnuPage, title: string) {
  return varnu.page.getByRole("dialog", { name: title });
}

async function expectNoSecretLogged(varnu: VarnuPage) {
  const text = (await varnu.messages()).join("\n");
  for (const secret of SECRETS) expect(text).not.toContain(secret);
}

describe("Google sign-in", () => {
  // account status -> the dialog that opens, whether its e-mail field is locked
  const table: [string, unknown, string, string, boolean][] = [
    ["ready", { Ready: { access_token: "platform-secret" } }, "Account is ready.", "Login", true],
    ["e-mail not found", { Incomplete: { status: 1000 } }, "Account is incomplete.", "Signup", false],
    ["e-mail unverified", { Incomplete: { status: 1001 } }, "Account is incomplete.", "Verify Your Email", true],
    ["password not set", { Incomplete: { status: 1003 } }, "Account is incomplete.", "Set Your Password", true],
    ["GitHub not linked", { Incomplete: { status: 1004 } }, "Account is incomplete.", "Signup", false],
    ["no account", "NotFound", "Account not found.", "Signup", false],
  ];

  test.each(table)("status %s: the dialog it calls for opens", async (_name, status, note, title, locked) => {
    const varnu = await VarnuPage.open(browser(), { stores: { ".setting.dat": { environment: "Dev" } }, google: { token: GOOGLE_TOKEN, email: GOOGLE_EMAIL, status } });
    await accountArea(varnu);
    await varnu.emit(OAUTH_EVENT, REDIRECT);
    const opened = dialog(varnu, title);
    await opened.waitFor();
    const email = opened.getByPlaceholder("Enter your email");
    expect(await email.inputValue()).toBe(GOOGLE_EMAIL);
    expect(await email.isEditable()).toBe(!locked);
    expect(await varnu.page.getByRole("dialog").count()).toBe(1);

    expect((await varnu.commands()).filter((c) => ["get_token", "get_profile", "check_email_oauth"].includes(c.cmd))).toEqual([
      { cmd: "get_token", args: { oauthRedirect: REDIRECT } },
      { cmd: "get_profile", args: { accessToken: GOOGLE_TOKEN.access_token } },
      { cmd: "check_email_oauth", args: { env: "Dev", email: GOOGLE_EMAIL } },
    ]);
    const messages = await varnu.messages();
    expect(messages).toContain(note);
    expect(messages.some((m) => m.startsWith("Received OAuth redirect event: {") && m.includes('"scope":"email profile"'))).toBe(true);
    expect(messages.some((m) => m.startsWith("OAuth response: {") && m.includes('"token_type":"Bearer"'))).toBe(true);
    expect(messages.some((m) => m.startsWith("Account status: "))).toBe(true);
    await expectNoSecretLogged(varnu);
    if (title === "Set Your Password") await varnu.screenshot("dialog-set-password");
    await varnu.close();
  });

  test("a failed status check opens nothing; the Login button then shows the Google address, locked", async () => {
    const varnu = await VarnuPage.open(browser(), {
      google: { email: GOOGLE_EMAIL },
      answers: { check_email_oauth: [{ error: { error_code: 100, message: "Unauthorized access." } }] },
    });
    const panel = await accountArea(varnu);
    await varnu.emit(OAUTH_EVENT, REDIRECT);
    await expect.poll(() => varnu.messages()).toContain(
      'Error processing OAuth response: {"error_code":100,"message":"Unauthorized access."}',
    );
    expect(await varnu.page.getByRole("dialog").count()).toBe(0);
    await panel.getByRole("button", { name: "Login" }).click();
    const email = dialog(varnu, "Login").getByPlaceholder("Enter your email");
    expect(await email.inputValue()).toBe(GOOGLE_EMAIL);
    expect(await email.isEditable()).toBe(false);
    await varnu.close();
  });

  test("a dialog opened by its button closes when the chain hands over the address", async () => {
    const varnu = await VarnuPage.open(browser(), {
      google: { email: GOOGLE_EMAIL, status: { Incomplete: { status: 1001 } } },
      answers: { check_email_oauth: [{ hold: true, value: { Incomplete: { status: 1001 } } }] },
    });
    const panel = await accountArea(varnu);
    await panel.getByRole("button", { name: "Signup" }).click();
    await dialog(varnu, "Signup").waitFor();
    await varnu.emit(OAUTH_EVENT, REDIRECT);
    await dialog(varnu, "Signup").waitFor({ state: "hidden" });
    await expect.poll(() => varnu.release("check_email_oauth")).toBe(1);
    await dialog(varnu, "Verify Your Email").waitFor();
    await varnu.close();
  });

  test("two events run two chains through one subscription, which ends when the area goes", async () => {
    const varnu = await VarnuPage.open(browser(), { google: { email: GOOGLE_EMAIL, status: "NotFound" } });
    await accountArea(varnu);
    await varnu.emit(OAUTH_EVENT, REDIRECT);
    await varnu.emit(OAUTH_EVENT, { ...REDIRECT, code: "4/0Asecond-code-secret" });
    await dialog(varnu, "Signup").waitFor();
    await expect.poll(async () => (await varnu.callsOf("check_email_oauth")).length).toBe(2);
    expect((await varnu.callsOf("get_token")).map((call) => (call.args.oauthRedirect as { code: string }).code)).toEqual([
      REDIRECT.code,
      "4/0Asecond-code-secret",
    ]);
    expect(await varnu.callsOf("plugin:event|listen")).toEqual([
      { cmd: "plugin:event|listen", args: { event: OAUTH_EVENT, target: { kind: "Any" }, handler: expect.any(Number) } },
    ]);
    expect((await varnu.messages()).join("\n")).not.toContain("second-code-secret");

    await varnu.page.keyboard.press("Escape");
    await varnu.activity("Git").click();
    await expect.poll(() => varnu.callsOf("plugin:event|unlisten")).toEqual([
      { cmd: "plugin:event|unlisten", args: { event: OAUTH_EVENT, eventId: 1 } },
    ]);
    // Not shown, the area ignores the event.
    await varnu.emit(OAUTH_EVENT, REDIRECT);
    expect((await varnu.callsOf("get_token")).length).toBe(2);
    await varnu.close();
  });

  test("an area gone before the subscription answered ends it once it exists", async () => {
    const varnu = await VarnuPage.open(browser(), { answers: { "plugin:event|listen": [{ hold: true, value: 9 }] } });
    await varnu.activity("Settings").click();
    await varnu.page.getByRole("button", { name: "Signup" }).waitFor();
    await varnu.activity("Git").click();
    await expect.poll(() => varnu.release("plugin:event|listen")).toBe(1);
    await expect.poll(() => varnu.callsOf("plugin:event|unlisten")).toEqual([
      { cmd: "plugin:event|unlisten", args: { event: OAUTH_EVENT, eventId: 9 } },
    ]);
    await varnu.close();
  });

  test("a refused subscription is logged", async () => {
    const varnu = await VarnuPage.open(browser(), { answers: { "plugin:event|listen": [{ error: "event plugin missing" }] } });
    await varnu.activity("Settings").click();
    await expect.poll(() => varnu.messages()).toContain("Error listening OAuth event: event plugin missing");
    await varnu.close();
  });
});

describe("Login", () => {
  const ACCOUNT: StubConfig = {
    accounts: [{ email: "me@example.com", password: "hunter22", token: "platform-secret" }],
    validToken: "platform-secret",
    user: { id: 5, email: "me@example.com" },
  };

  test("missing fields stop at the log; a good login rebuilds the page signed in", async () => {
    const varnu = await VarnuPage.open(browser(), ACCOUNT);
    const { page } = varnu;
    const panel = await accountArea(varnu);
    await panel.getByRole("button", { name: "Login" }).click();
    const login = dialog(varnu, "Login");
    await login.getByText("Forgot your password?").waitFor();
    await varnu.screenshot("dialog-login");
    await login.getByRole("button", { name: "Login" }).click();
    await expect.poll(() => varnu.messages()).toContain("Email or password is missing");
    expect(await varnu.callsOf("login")).toEqual([]);

    await login.getByPlaceholder("Enter your email").fill("me@example.com");
    await login.getByPlaceholder("Enter your password").fill("hunter22");
    await login.getByRole("button", { name: "Login" }).click();
    // Signed in, the page is built afresh on the Git panel with its Projects tab.
    await page.getByRole("tab", { name: "Projects" }).waitFor();
    expect(await varnu.callsOf("login")).toEqual([
      { cmd: "login", args: { env: "Production", username: "me@example.com", password: "hunter22" } },
    ]);
    await expect.poll(() => varnu.callsOf("plugin:event|unlisten")).toHaveLength(1);
    const messages = await varnu.messages();
    expect(messages).toEqual(expect.arrayContaining(["Login button clicked", "Logging in with email: me@example.com"]));
    await expectNoSecretLogged(varnu);

    await varnu.activity("Settings").click();
    await page.getByText("me@example.com", { exact: true }).waitFor();
    await varnu.close();
  });

  test("a login answering NotFound still reloads the account and, with no token stored, stays signed out", async () => {
    const varnu = await VarnuPage.open(browser(), { answers: { login: [{ value: "NotFound" }] } });
    const panel = await accountArea(varnu);
    await panel.getByRole("button", { name: "Login" }).click();
    const login = dialog(varnu, "Login");
    await login.getByPlaceholder("Enter your email").fill("nobody@example.com");
    await login.getByPlaceholder("Enter your password").fill("pw");
    await login.getByRole("button", { name: "Login" }).click();
    // The page is rebuilt: a second me, then the Git panel, still signed out.
    await expect.poll(async () => (await varnu.callsOf("me")).length).toBe(2);
    await varnu.page.getByRole("tab", { name: "Repos" }).waitFor();
    expect(await varnu.page.getByRole("tab", { name: "Projects" }).count()).toBe(0);
    await varnu.close();
  });

  // e-mail length -> whether "Reset password instructions" is live
  test.each([
    ["a@bc.example", true],
    ["a@b.example", false],
  ])("reset instructions for %s (live: %s)", async (email, live) => {
    const varnu = await VarnuPage.open(browser());
    const panel = await accountArea(varnu);
    await panel.getByRole("button", { name: "Login" }).click();
    const login = dialog(varnu, "Login");
    await login.getByPlaceholder("Enter your email").fill(email);
    expect(await login.getByRole("button", { name: "Reset password instructions" }).isEnabled()).toBe(live);
    await varnu.close();
  });

  test("sent reset instructions open Set Your Password over a Login opened by its button", async () => {
    const varnu = await VarnuPage.open(browser());
    const panel = await accountArea(varnu);
    await panel.getByRole("button", { name: "Login" }).click();
    const login = dialog(varnu, "Login");
    await login.getByPlaceholder("Enter your email").fill("me@example.com");
    await login.getByRole("button", { name: "Reset password instructions" }).click();
    await dialog(varnu, "Set Your Password").waitFor();
    expect(await varnu.page.getByRole("dialog", { name: "Login", includeHidden: true }).count()).toBe(1);
    expect(await varnu.callsOf("resend_reset_password_instruction")).toEqual([
      { cmd: "resend_reset_password_instruction", args: { env: "Production", email: "me@example.com" } },
    ]);
    await varnu.close();
  });

  test("sent reset instructions open Set Your Password in place of a Login the chain opened", async () => {
    const varnu = await VarnuPage.open(browser(), { google: { email: "someone.long@gmail.com", status: { Ready: { access_token: "platform-secret" } } } });
    await accountArea(varnu);
    await varnu.emit(OAUTH_EVENT, REDIRECT);
    await dialog(varnu, "Login").getByRole("button", { name: "Reset password instructions" }).click();
    const setPassword = dialog(varnu, "Set Your Password");
    await setPassword.waitFor();
    await dialog(varnu, "Login").waitFor({ state: "detached" });
    expect(await setPassword.getByPlaceholder("Enter your email").inputValue()).toBe("someone.long@gmail.com");
    await varnu.close();
  });

});

describe("Signup", () => {
  test("input checks stop at the log; success shows its view; Ok closes; opened again the form is empty", async () => {
    const varnu = await VarnuPage.open(browser());
    const panel = await accountArea(varnu);
    await panel.getByRole("button", { name: "Signup" }).click();
    const signup = dialog(varnu, "Signup");
    const [email, password, repeated] = await Promise.all([
      signup.getByPlaceholder("Enter your email"),
      signup.getByPlaceholder("Enter your password").nth(0),
      signup.getByPlaceholder("Enter your password").nth(1),
    ]);
    expect(await signup.getByText("Repeat Password").count()).toBe(1);
    await email.fill("new@example.com");
    await signup.getByRole("button", { name: "Signup" }).click();
    await password.fill("abc");
    await repeated.fill("abd");
    await signup.getByRole("button", { name: "Signup" }).click();
    await expect.poll(async () => (await varnu.messages()).filter((m) => m === "Input error.").length).toBe(2);
    expect(await varnu.callsOf("signup")).toEqual([]);

    await repeated.fill("abc");
    await signup.getByRole("button", { name: "Signup" }).click();
    await signup.getByText("Successfully signed up. Check your confirmation email.").waitFor();
    await varnu.screenshot("dialog-signup-success");
    expect(await varnu.callsOf("signup")).toEqual([
      { cmd: "signup", args: { env: "Production", username: "new@example.com", password: "abc" } },
    ]);
    expect(await varnu.messages()).toContain("Signing up with email: new@example.com");
    await signup.getByRole("button", { name: "Ok" }).click();
    await signup.waitFor({ state: "hidden" });
    await panel.getByRole("button", { name: "Signup" }).click();
    expect(await dialog(varnu, "Signup").getByPlaceholder("Enter your email").inputValue()).toBe("");
    await varnu.close();
  });

});

describe("a refused command", () => {
  const REFUSED = { error_code: 100, message: "Unauthorized access." };
  // command, dialog, button pressed, log prefix
  const table: [string, string, string, string][] = [
    ["login", "Login", "Login", "Login failed: "],
    ["resend_reset_password_instruction", "Login", "Reset password instructions", "Resend email failed: "],
    ["signup", "Signup", "Signup", "Signing up failed: "],
  ];

  test.each(table)("%s: the dialog shows Error, the log the error; a close request brings back an empty form", async (command, title, button, prefix) => {
    const varnu = await VarnuPage.open(browser(), { answers: { [command]: [{ error: REFUSED }] } });
    const panel = await accountArea(varnu);
    await panel.getByRole("button", { name: title }).click();
    const opened = dialog(varnu, title);
    await opened.getByPlaceholder("Enter your email").fill("me@example.com");
    for (const field of await opened.getByPlaceholder("Enter your password").all()) await field.fill("wrong-one");
    await opened.getByRole("button", { name: button }).click();
    await opened.getByText("Error", { exact: true }).waitFor();
    expect(await varnu.messages()).toContain(`${prefix}${JSON.stringify(REFUSED)}`);
    expect((await varnu.messages()).join("\n")).not.toContain("wrong-one");

    await varnu.page.keyboard.press("Escape");
    await opened.waitFor({ state: "hidden" });
    await panel.getByRole("button", { name: title }).click();
    expect(await opened.getByPlaceholder("Enter your email").inputValue()).toBe("");
    await varnu.close();
  });
});

describe("Verify Your Email", () => {
  test("Resend sends the confirmation once; the text changes and Resend stays off", async () => {
    const varnu = await VarnuPage.open(browser(), { google: { email: GOOGLE_EMAIL, status: { Incomplete: { status: 1001 } } } });
    await accountArea(varnu);
    await varnu.emit(OAUTH_EVENT, REDIRECT);
    const verify = dialog(varnu, "Verify Your Email");
    await verify.getByText("Your email is already registered but unconfirmed.").waitFor();
    await verify.getByRole("button", { name: "Resend" }).click();
    await verify.getByText("Check your email email and follow the instructions.").waitFor();
    expect(await verify.getByRole("button", { name: "Resend" }).isDisabled()).toBe(true);
    expect(await varnu.callsOf("resend_email_verification")).toEqual([
      { cmd: "resend_email_verification", args: { env: "Production", email: GOOGLE_EMAIL } },
    ]);
    expect(await varnu.messages()).toEqual(
      expect.arrayContaining(["Resend email button clicked", `Resend with email: ${GOOGLE_EMAIL}`]),
    );
    await varnu.close();
  });
});

describe("Set Your Password", () => {
  test("checks in order, then the reset; a refused reset leaves its message for the next form", async () => {
    const varnu = await VarnuPage.open(browser(), {
      google: { email: GOOGLE_EMAIL, status: { Incomplete: { status: 1003 } } },
      answers: { reset_password: [{ error: { error_code: 100, message: "Unauthorized access." } }, { value: { code: null, message: "ok" } }] },
    });
    const { page } = varnu;
    const panel = await accountArea(varnu);
    await varnu.emit(OAUTH_EVENT, REDIRECT);
    let form = dialog(varnu, "Set Your Password");
    const press = () => form.getByRole("button", { name: "Set Password" }).click();
    const message = () => form.getByRole("alert").innerText();

    // [token, password, repeated] -> message
    const steps: [string, string, string, string][] = [
      ["", "abcdef", "abcdef", "Please input token from email."],
      ["reset-tok-secret", "abcde", "abcde", "Password minimum 6 characters."],
      ["reset-tok-secret", "abcdef", "abcdeX", "Repeated password doesn't match."],
    ];
    for (const [token, password, repeated, expected] of steps) {
      await form.getByPlaceholder("Enter your token.").fill(token);
      await form.getByPlaceholder("Enter your password").fill(password);
      await form.getByPlaceholder("Repeat your password").fill(repeated);
      await press();
      await expect.poll(message).toBe(expected);
    }
    // Typing in the repeat field clears the message.
    await form.getByPlaceholder("Repeat your password").fill("hunter22");
    expect(await form.getByRole("alert").count()).toBe(0);
    await form.getByPlaceholder("Enter your password").fill("hunter22");
    await press();
    await form.getByText("Error", { exact: true }).waitFor();
    expect(await varnu.callsOf("reset_password")).toEqual([
      { cmd: "reset_password", args: { env: "Production", token: "reset-tok-secret", password: "hunter22" } },
    ]);
    const messages = await varnu.messages();
    expect(messages).toContain(`Reset password for email: ${GOOGLE_EMAIL}`);
    expect(messages).toContain('Reset password failed: {"error_code":100,"message":"Unauthorized access."}');

    // Closed, the hand-over is gone; the next request shows the form with the message.
    await page.keyboard.press("Escape");
    await form.waitFor({ state: "hidden" });
    await panel.getByRole("button", { name: "Login" }).click();
    await dialog(varnu, "Login").getByPlaceholder("Enter your email").fill("me@example.com");
    await dialog(varnu, "Login").getByRole("button", { name: "Reset password instructions" }).click();
    form = dialog(varnu, "Set Your Password");
    await form.waitFor();
    expect(await message()).toBe("Error updating password");
    expect(await form.getByPlaceholder("Enter your token.").inputValue()).toBe("");
    await expectNoSecretLogged(varnu);
    await varnu.close();
  });
});
