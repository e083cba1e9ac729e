import { describe, expect, test } from "vitest";
import { repository, useBrowser, VarnuPage } from "./varnu";

const browser = useBrowser();
const ME_WITHOUT_TOKEN = "invalid args `accessToken` for command `me`: command me missing required key accessToken";

describe("start of the page", () => {
  test("empty stores: fallback environment, signed out, Git panel, calls in order", async () => {
    const varnu = await VarnuPage.open(browser());
    const { page } = varnu;
    await expect.poll(() => page.locator("#titlebar").innerText()).toContain("v1.0.0 - Production");

    const commands = await varnu.commands();
    expect(commands.slice(0, 5)).toEqual([
      { cmd: "plugin:store|load", args: { path: ".setting.dat" } },
      { cmd: "plugin:store|get", args: { rid: 1, key: "environment" } },
      { cmd: "plugin:store|load", args: { path: ".account.dat" } },
      { cmd: "plugin:store|get", args: { rid: 2, key: "access_token" } },
      { cmd: "me", args: { env: "Production" } },
    ]);
    expect(commands.slice(5).map((call) => call.cmd).sort()).toEqual(["get_list_repositories", "plugin:app|version"]);
    expect(commands.find((call) => call.cmd === "get_list_repositories")?.args).toEqual({});

    const logs = await varnu.logs();
    const fallback = logs.find((line) => line.message.startsWith("EnvironmentProvider: "));
    expect(fallback).toMatchObject({ level: 5, message: "EnvironmentProvider: Error: Environment not set. Fallback to Production." });
    // The caller's location, read from Chromium's stack format.
    expect(fallback?.location).toMatch(/^[^@]+@http:\/\/127\.0\.0\.1:\d+\/assets\/index-[\w-]+\.js:\d+:\d+$/);
    expect(logs).toContainEqual(expect.objectContaining({ level: 5, message: `AccountProvider: ${ME_WITHOUT_TOKEN}` }));
    for (const line of logs) expect(Object.keys(line).sort()).toEqual(expect.arrayContaining(["level", "message"]));
    expect(logs.every((line) => !("file" in line) && !("line" in line) && !("keyValues" in line))).toBe(true);

    expect(await varnu.sidePanel().locator("header").innerText()).toContain("Git");
    expect(await page.locator("#titlebar").getAttribute("data-varnu-drag-region")).not.toBeNull();
    await varnu.screenshot("frame");
    await varnu.close();
  });

  test("a stored Dev environment and token: the title and me carry them, the token never reaches the log", async () => {
    const varnu = await VarnuPage.open(browser(), {
      stores: { ".setting.dat": { environment: "Dev" }, ".account.dat": { access_token: "tok-123" } },
      validToken: "tok-123",
      user: { id: 7, email: "dev@example.com" },
    });
    await expect.poll(() => varnu.page.locator("#titlebar").innerText()).toContain("v1.0.0 - Dev");
    expect(await varnu.callsOf("me")).toEqual([{ cmd: "me", args: { env: "Dev", accessToken: "tok-123" } }]);
    await varnu.page.getByRole("tab", { name: "Projects" }).waitFor();
    const messages = await varnu.messages();
    expect(messages).toContain('User: {"id":7,"email":"dev@example.com"}');
    expect(messages.join("\n")).not.toContain("tok-123");
    await varnu.close();
  });

  test("the title bar keeps N/A when the version cannot be read", async () => {
    const varnu = await VarnuPage.open(browser(), { answers: { "plugin:app|version": [{ error: "boom" }] } });
    expect(await varnu.page.locator("#titlebar").innerText()).toContain("N/A");
    expect((await varnu.messages()).join("\n")).not.toContain("boom");
    await varnu.close();
  });
});

describe("panel switching", () => {
  // [action, panel open before, active before] -> [panel open after, header after]
  const table: [string, string, boolean, boolean, string][] = [
    ["Explorer", "Git", true, true, "Explorer"],
    ["Deploy", "Git", true, true, "Deploy"],
    ["Settings", "Git", true, true, "Settings"],
    ["Git", "Git", true, true, "Git"],
    ["Git", "Git", false, true, "Git"],
    ["Explorer", "Git", false, true, "Explorer"],
    ["Hide Panel", "Git", true, false, ""],
    ["code area", "Git", true, false, ""],
    ["code area", "Git", false, false, ""],
  ];

  test.each(table)("%s pressed with %s active (open: %s)", async (action, _active, openBefore, openAfter, header) => {
    const varnu = await VarnuPage.open(browser());
    const { page } = varnu;
    if (!openBefore) await page.getByRole("button", { name: "Hide Panel" }).click();
    if (action === "Hide Panel") await page.getByRole("button", { name: "Hide Panel" }).click();
    else if (action === "code area") await page.locator("#code-area").click({ position: { x: 300, y: 300 } });
    else await varnu.activity(action).click();

    const header_ = varnu.sidePanel().locator("header");
    if (openAfter) await expect.poll(() => header_.innerText()).toBe(header);
    else await expect.poll(() => header_.count()).toBe(0);
    // Closed, the panel's one-pixel orange border still shows.
    await expect.poll(async () => (await varnu.sidePanel().boundingBox())?.width).toBe(openAfter ? 256 : 1);
    if (action === "code area") expect(await varnu.messages()).toContain("Code area clicked.");
    await varnu.close();
  });

  test("the platform button opens the home page and changes nothing", async () => {
    const varnu = await VarnuPage.open(browser());
    await varnu.activity("Zentrova").click();
    await expect.poll(() => varnu.callsOf("plugin:opener|open_url")).toEqual([
      { cmd: "plugin:opener|open_url", args: { url: "https://zentrova.com" } },
    ]);
    expect(await varnu.sidePanel().locator("header").innerText()).toContain("Git");
    await varnu.close();
  });

  test("choosing a repository while signed out opens the Explorer and asks for no project", async () => {
    const varnu = await VarnuPage.open(browser(), { repositories: [repository("0000000a-1111-2222-3333-444444444444")] });
    await varnu.page.getByRole("button", { name: "0000000a" }).click();
    await expect.poll(() => varnu.sidePanel().locator("header").innerText()).toContain("Explorer");
    expect(await varnu.callsOf("get_project_from_repo")).toEqual([]);
    await varnu.close();
  });
});
