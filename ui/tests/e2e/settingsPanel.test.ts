import { describe, expect, test } from "vitest";
import { useBrowser, VarnuPage, type StubConfig } from "./varnu";

const browser = useBrowser();

const KEY = "ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIKey e42@zentrova.test\n";
const SETTING_ID = "0000002a-5555-4666-8777-888888888888";

const SIGNED_IN: StubConfig = {
  stores: { ".account.dat": { access_token: "tok-s" } },
  validToken: "tok-s",
  user: { id: 3, email: "<b>me</b>@example.com" },
};

async function settingsPanel(varnu: VarnuPage) {
  await varnu.activity("Settings").click();
  const panel = varnu.page.locator("[data-panel=settings]");
  await panel.waitFor();
  return panel;
}

describe("start-up steps", () => {
  // get_setting answer -> the view's text; the Debug block follows the debug flag in every view
  const table: [string, boolean, { value: unknown } | { error: unknown } | { hold: true; value: unknown }, string][] = [
    ["ready, no debug", false, { value: { id: SETTING_ID, haptic_feedback: true, ssh_key: null } }, "Generate"],
    ["ready, debug", true, { value: { id: SETTING_ID, haptic_feedback: true, ssh_key: null } }, "Generate"],
    ["loading, debug", true, { hold: true, value: null }, "Loading..."],
    ["failed, debug", true, { error: { FailedToGetStore: "Setting not found" } }, "Error"],
    ["failed, no debug", false, { error: "FailedToGetAppDataDir" }, "Error"],
  ];

  test.each(table)("%s", async (_name, debug, answer, text) => {
    const varnu = await VarnuPage.open(browser(), { debug, answers: { get_setting: [answer] } });
    const panel = await settingsPanel(varnu);
    await panel.getByText(text, { exact: true }).waitFor();
    if (debug) await panel.getByText("Debug Settings").waitFor();
    expect(await panel.getByText("Debug Settings").count()).toBe(debug ? 1 : 0);
    expect((await varnu.commands()).filter((c) => ["is_debug", "get_setting"].includes(c.cmd))).toEqual([
      { cmd: "is_debug", args: {} },
      { cmd: "get_setting", args: {} },
    ]);
    const messages = await varnu.messages();
    expect(messages).toContain("Initializing settings...");
    if ("error" in answer) expect(messages).toContain(`Error initializing settings: ${JSON.stringify(answer.error)}`);
    await varnu.close();
  });
});

describe("the SSH key", () => {
  test("Generate asks for a key with the setting's id, reads the setting again and shows the key", async () => {
    const varnu = await VarnuPage.open(browser(), { publicKey: KEY });
    const panel = await settingsPanel(varnu);
    await panel.getByText("SSH key").waitFor();
    await panel.getByRole("button", { name: "Generate" }).click();
    await panel.getByLabel("SSH key present").waitFor();
    await panel.getByRole("button", { name: "Copy SSH key" }).waitFor();
    const commands = (await varnu.commands()).map((c) => c.cmd).filter((cmd) => !cmd.startsWith("plugin:"));
    expect(commands.slice(-2)).toEqual(["generate_ssh_key", "get_setting"]);
    expect(await varnu.callsOf("generate_ssh_key")).toEqual([{ cmd: "generate_ssh_key", args: { id: SETTING_ID } }]);
    expect(await varnu.messages()).toContain("Generating SSH key...");
    await varnu.screenshot("settings-key");
    await varnu.close();
  });

  test("a failed Generate shows Error and logs the error in its JSON form", async () => {
    const varnu = await VarnuPage.open(browser(), { answers: { generate_ssh_key: [{ error: "FailedToGetAppDataDir" }] } });
    const panel = await settingsPanel(varnu);
    await panel.getByRole("button", { name: "Generate" }).click();
    await panel.getByText("Error", { exact: true }).waitFor();
    expect(await varnu.messages()).toContain('Error generating SSH key: "FailedToGetAppDataDir"');
    await varnu.close();
  });

  test("two copies within three seconds: one message, cleared three seconds after the first", async () => {
    const start = Date.parse("2024-06-01T10:00:00Z");
    const varnu = await VarnuPage.open(browser(), { setting: { ssh_key: KEY } }, { pausedClockAt: start });
    const panel = await settingsPanel(varnu);
    const copy = panel.getByRole("button", { name: "Copy SSH key" });
    const message = panel.getByRole("status");
    await copy.click();
    await expect.poll(() => message.innerText()).toBe("SSH key copied! Add it to your Git provider.");
    await varnu.page.clock.runFor(1_000);
    await copy.click();
    await expect.poll(async () => (await varnu.callsOf("plugin:clipboard-manager|write_text")).length).toBe(2);
    await varnu.page.clock.runFor(1_900);
    expect(await message.innerText()).toBe("SSH key copied! Add it to your Git provider.");
    expect(await panel.getByText("SSH key copied!", { exact: false }).count()).toBe(1);
    await varnu.page.clock.runFor(100);
    await expect.poll(() => message.innerText()).toBe("");
    expect(await varnu.callsOf("plugin:clipboard-manager|write_text")).toEqual([
      { cmd: "plugin:clipboard-manager|write_text", args: { text: KEY } },
      { cmd: "plugin:clipboard-manager|write_text", args: { text: KEY } },
    ]);
    expect((await varnu.messages()).filter((m) => m === "Copying SSH key...")).toHaveLength(2);
    await varnu.close();
  });

  test("a refused clipboard write sets no message and is logged", async () => {
    const varnu = await VarnuPage.open(browser(), {
      setting: { ssh_key: KEY },
      answers: { "plugin:clipboard-manager|write_text": [{ error: "clipboard unavailable" }] },
    });
    const panel = await settingsPanel(varnu);
    await panel.getByRole("button", { name: "Copy SSH key" }).click();
    await expect.poll(() => varnu.messages()).toContain('Error copying SSH key: "clipboard unavailable"');
    expect(await panel.getByRole("status").innerText()).toBe("");
    await varnu.close();
  });
});

describe("the account card", () => {
  test("shows the e-mail as text beside a picture drawn by the page", async () => {
    const varnu = await VarnuPage.open(browser(), SIGNED_IN);
    const panel = await settingsPanel(varnu);
    await panel.getByText("<b>me</b>@example.com", { exact: true }).waitFor();
    expect(await panel.locator("b").count()).toBe(0);
    const picture = panel.locator("img");
    await picture.waitFor();
    expect(await picture.getAttribute("src")).toMatch(/^data:image\/svg\+xml,/);
    expect(await panel.getByRole("button", { name: "Login" }).count()).toBe(0);
    await varnu.screenshot("settings-account");
    await varnu.close();
  });

  test("Logout resolved: signed out in the same panel, start-up steps again", async () => {
    const varnu = await VarnuPage.open(browser(), SIGNED_IN);
    const panel = await settingsPanel(varnu);
    await panel.getByRole("button", { name: "Logout" }).click();
    await panel.getByRole("button", { name: "Signup" }).waitFor();
    await panel.getByRole("button", { name: "Login" }).waitFor();
    expect(await varnu.callsOf("logout")).toEqual([{ cmd: "logout", args: { env: "Production", accessToken: "tok-s" } }]);
    await expect.poll(async () => (await varnu.callsOf("get_setting")).length).toBe(2);
    expect((await varnu.callsOf("is_debug")).length).toBe(2);
    // Sign-out rebuilds nothing: the Settings panel stays the active one.
    expect(await varnu.sidePanel().locator("header").innerText()).toContain("Settings");
    await varnu.screenshot("settings-signed-out");
    await varnu.close();
  });

  test("Logout rejected: still signed in, the error logged", async () => {
    const varnu = await VarnuPage.open(browser(), {
      ...SIGNED_IN,
      answers: { logout: [{ error: { error_code: 100, message: "Unauthorized access." } }] },
    });
    const panel = await settingsPanel(varnu);
    await panel.getByRole("button", { name: "Logout" }).click();
    await expect.poll(() => varnu.messages()).toContain('Error: {"error_code":100,"message":"Unauthorized access."}');
    expect(await panel.getByRole("button", { name: "Logout" }).isVisible()).toBe(true);
    expect(await panel.getByRole("button", { name: "Login" }).count()).toBe(0);
    await varnu.close();
  });

  // how the alert is left -> whether it closes, whether the account is removed
  const alertTable: [string, boolean, boolean][] = [
    ["Escape", true, false],
    ["Cancel", true, false],
    ["a click outside", false, false],
    ["I understand", true, true],
  ];

  test.each(alertTable)("Remove Account alert left by %s", async (how, closes, removes) => {
    const varnu = await VarnuPage.open(browser(), SIGNED_IN);
    const { page } = varnu;
    const panel = await settingsPanel(varnu);
    await panel.getByRole("button", { name: "Remove Account" }).click();
    const alert = page.getByRole("alertdialog", { name: "Remove Account" });
    await alert
      .getByText(
        "Are you sure? This will remove your account from our service completely and you will not be able to access your projects.",
      )
      .waitFor();
    if (how === "I understand") await varnu.screenshot("settings-remove-account");
    if (how === "Escape") await page.keyboard.press("Escape");
    else if (how === "a click outside") await page.mouse.click(5, 790);
    else await alert.getByRole("button", { name: how }).click();

    if (closes) await alert.waitFor({ state: "hidden" });
    else expect(await alert.isVisible()).toBe(true);
    if (removes) {
      await panel.getByRole("button", { name: "Login" }).waitFor();
      expect(await varnu.callsOf("remove_account")).toEqual([{ cmd: "remove_account", args: { env: "Production", accessToken: "tok-s" } }]);
      // The stored token is the back end's to keep or drop.
      expect((await varnu.stores())[".account.dat"]).toEqual({ access_token: "tok-s" });
    } else {
      expect(await varnu.callsOf("remove_account")).toEqual([]);
      expect(await panel.getByRole("button", { name: "Logout", includeHidden: true }).count()).toBe(1);
    }
    await varnu.close();
  });
});

describe("debug settings", () => {
  test("choosing Dev stores it and rebuilds the page on the Git panel", async () => {
    const varnu = await VarnuPage.open(browser(), { debug: true });
    const { page } = varnu;
    const panel = await settingsPanel(varnu);
    await panel.getByText("Debug Settings").waitFor();
    await panel.getByRole("combobox", { name: "Environment" }).click();
    await page.getByRole("listbox").getByText("Environment", { exact: true }).waitFor();
    await page.getByRole("option", { name: "Dev" }).click();
    await expect.poll(() => page.locator("#titlebar").innerText()).toContain("v1.0.0 - Dev");
    await expect.poll(() => varnu.sidePanel().locator("header").innerText()).toContain("Git");
    expect((await varnu.stores())[".setting.dat"]).toEqual({ environment: "Dev" });
    await varnu.close();
  });
});
