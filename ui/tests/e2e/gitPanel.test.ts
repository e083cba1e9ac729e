import { describe, expect, test } from "vitest";
import { repository, useBrowser, VarnuPage, type StubConfig } from "./varnu";

const browser = useBrowser();

const REPOSITORIES = [
  repository("0000000a-1111-2222-3333-444444444444", 0),
  repository("my-shop", 1, { is_zentrova_project: true, short_name: "my-shop" }),
  repository("plain", 2),
  repository("odd-runner", 7),
];

const SIGNED_IN: StubConfig = {
  stores: { ".account.dat": { access_token: "tok-1" } },
  validToken: "tok-1",
  user: { id: 1, email: "me@example.com" },
};

async function cloneDialog(varnu: VarnuPage) {
  await varnu.page.getByRole("button", { name: "Clone", exact: true }).click();
  const dialog = varnu.page.getByRole("dialog", { name: "Git URL" });
  await dialog.waitFor();
  return dialog;
}

describe("repository list", () => {
  test("cards show display names and runner badges, in answer order", async () => {
    const varnu = await VarnuPage.open(browser(), { repositories: REPOSITORIES });
    const list = varnu.page.getByLabel("Repositories");
    await list.waitFor();
    expect(await varnu.page.getByText("Repositories", { exact: true }).count()).toBe(1);
    const cards = await list.locator(":scope > div").allInnerTexts();
    expect(cards.map((text) => text.replace(/\s+/g, " ").trim())).toEqual([
      "0000000a NodeJs",
      "my-shop Ruby",
      "plain Swift",
      "odd N/A",
    ]);
    expect(await varnu.messages()).toEqual(expect.arrayContaining(["RepoBadge for 0", "RepoBadge for 7"]));
    await varnu.screenshot("git-panel");
    await varnu.close();
  });

  test("a failed listing is logged and shows only the actions", async () => {
    const varnu = await VarnuPage.open(browser(), { answers: { get_list_repositories: [{ error: "FailedToGetAppDataDir" }] } });
    await varnu.page.getByRole("button", { name: "New Project" }).waitFor();
    expect(await varnu.messages()).toContain("Failed to get repositories: FailedToGetAppDataDir");
    expect(await varnu.page.getByText("Repositories", { exact: true }).count()).toBe(0);
    await varnu.close();
  });
});

describe("Clone dialog", () => {
  test("required, invalid, failure and retry of the kept URL", async () => {
    const varnu = await VarnuPage.open(browser(), {
      answers: { git_clone: [{ error: { GitError: "could not resolve host" }, hold: true }, { value: null }] },
    });
    const { page } = varnu;
    let dialog = await cloneDialog(varnu);
    const field = dialog.getByPlaceholder("Enter the Git URL");

    await dialog.getByRole("button", { name: "Clone" }).click();
    await dialog.getByText("Repository URL is required.").waitFor();

    await field.fill("https://GitHub.com/a/b");
    await dialog.getByRole("button", { name: "Clone" }).click();
    await dialog.getByText("Invalid repository URL.").waitFor();
    expect(await field.inputValue()).toBe("https://GitHub.com/a/b");

    // Escape and a click outside leave the modal open.
    await page.keyboard.press("Escape");
    await page.mouse.click(1200, 700);
    expect(await dialog.isVisible()).toBe(true);

    await field.fill("https://bob:pw@git.example.com/x.git");
    await field.fill("https://bob:p/w@git.example.com/y.git");
    await field.fill("bob:pw@git.example.com:team/z.git");
    await field.fill("https://git.varnu.test/repo.git");
    await dialog.getByRole("button", { name: "Clone" }).click();
    await page.getByLabel("Working").waitFor();
    await dialog.waitFor({ state: "hidden" });
    await expect.poll(() => varnu.release("git_clone")).toBe(1);

    dialog = page.getByRole("dialog", { name: "Git URL" });
    await dialog.getByText("Failed to clone repository.").waitFor();
    expect(await dialog.getByPlaceholder("Enter the Git URL").inputValue()).toBe("");
    await dialog.getByRole("button", { name: "Clone" }).click();
    await expect.poll(async () => (await varnu.callsOf("git_clone")).map((call) => call.args)).toEqual([
      { repoUrl: "https://git.varnu.test/repo.git" },
      { repoUrl: "https://git.varnu.test/repo.git" },
    ]);
    await page.getByRole("button", { name: "Clone", exact: true }).waitFor();

    // The message stays through later openings; a successful clone does not reload the list.
    await cloneDialog(varnu);
    await page.getByText("Failed to clone repository.").waitFor();
    expect(await varnu.callsOf("get_list_repositories")).toHaveLength(1);

    const messages = await varnu.messages();
    expect(messages).toContain('Failed to clone repository: {"GitError":"could not resolve host"}');
    expect(messages).toContain("Entered repository URL: https://***@git.example.com/x.git");
    expect(messages).toContain("Entered repository URL: https://***@git.example.com/y.git");
    expect(messages).toContain("Entered repository URL: ***@git.example.com:team/z.git");
    expect(messages.join("\n")).not.toMatch(/bob:p/);
    await varnu.close();
  });

  test("Cancel closes without a call", async () => {
    const varnu = await VarnuPage.open(browser());
    const dialog = await cloneDialog(varnu);
    await dialog.getByPlaceholder("Enter the Git URL").fill("github.com/a/b");
    await dialog.getByRole("button", { name: "Cancel" }).click();
    await dialog.waitFor({ state: "hidden" });
    expect(await varnu.callsOf("git_clone")).toEqual([]);
    await varnu.close();
  });
});

describe("New Project dialog", () => {
  test("sends the runner as a number, resets to NodeJs, and reloads the list", async () => {
    const varnu = await VarnuPage.open(browser(), { createdRepository: repository("fresh-one") });
    const { page } = varnu;
    await page.getByRole("button", { name: "New Project" }).click();
    let dialog = page.getByRole("dialog", { name: "New Project" });
    await dialog.getByRole("combobox", { name: "Runner" }).click();
    await page.getByRole("option", { name: "Swift" }).click();
    await dialog.getByRole("button", { name: "Create" }).click();
    await page.getByLabel("Repositories").getByRole("button", { name: "fresh" }).waitFor();

    await page.getByRole("button", { name: "New Project" }).click();
    dialog = page.getByRole("dialog", { name: "New Project" });
    expect(await dialog.getByRole("combobox", { name: "Runner" }).innerText()).toBe("NodeJs");
    await dialog.getByRole("button", { name: "Create" }).click();
    await expect.poll(async () => (await varnu.callsOf("init_project")).map((call) => call.args)).toEqual([{ runner: 2 }, { runner: 0 }]);
    expect((await varnu.callsOf("get_list_repositories")).length).toBeGreaterThanOrEqual(3);
    const messages = await varnu.messages();
    expect(messages).toEqual(expect.arrayContaining(["Selected runner type: 2", "Creating new repository... 2", "Creating new repository... 0"]));
    await varnu.close();
  });

  test("a failed creation is logged and leaves the row idle", async () => {
    const varnu = await VarnuPage.open(browser(), { answers: { init_project: [{ error: "FailedToGetAppDataDir" }] } });
    await varnu.page.getByRole("button", { name: "New Project" }).click();
    await varnu.page.getByRole("dialog", { name: "New Project" }).getByRole("button", { name: "Create" }).click();
    await expect.poll(() => varnu.messages()).toContain("Failed to initialize repository: FailedToGetAppDataDir");
    await varnu.page.getByRole("button", { name: "New Project" }).waitFor();
    await varnu.close();
  });
});

describe("tabs", () => {
  test("the second tab: N/A, then the chosen repository with get_logs and main branch", async () => {
    const varnu = await VarnuPage.open(browser(), { repositories: REPOSITORIES });
    const { page } = varnu;
    await page.getByRole("tab", { name: "N/A" }).click();
    await page.getByText("No repository selected").waitFor();
    expect(await varnu.callsOf("get_logs")).toEqual([]);

    await page.getByRole("tab", { name: "Repos" }).click();
    await page.getByRole("button", { name: "plain" }).click();
    await expect.poll(() => varnu.sidePanel().locator("header").innerText()).toContain("Explorer");
    await varnu.activity("Git").click();
    await page.getByRole("tab", { name: "plain" }).click();
    await page.getByText("main branch").waitFor();
    expect(await varnu.callsOf("get_logs")).toEqual([{ cmd: "get_logs", args: { repositoryPath: REPOSITORIES[2].path } }]);
    expect(await varnu.messages()).toContain("Failed to get repositories: Command get_logs not found");
    await varnu.close();
  });

  test("the chosen tab's name is set in the medium weight, the others in the regular one", async () => {
    const varnu = await VarnuPage.open(browser(), { repositories: REPOSITORIES });
    const { page } = varnu;
    const weights = () =>
      page.getByRole("tab").evaluateAll((tabs) => tabs.map((tab) => (tab.firstElementChild ? getComputedStyle(tab.firstElementChild).fontWeight : "")));
    await page.getByRole("tab", { name: "Repos" }).waitFor();
    expect(await weights()).toEqual(["500", "400"]);
    await page.getByRole("tab", { name: "N/A" }).click();
    await expect.poll(weights).toEqual(["400", "500"]);
    await varnu.close();
  });

  test("Projects only while signed in; a failed project clone shows the failed view", async () => {
    const project = { id: 3, name: "shop", runner: 1, repository: "acme/shop" };
    const varnu = await VarnuPage.open(browser(), {
      ...SIGNED_IN,
      projects: [project],
      answers: { clone_project: [{ error: { GitError: "Error { error_code: Cancel }" } }] },
    });
    const { page } = varnu;
    await page.getByRole("tab", { name: "Projects" }).click();
    await page.getByRole("button", { name: "shop" }).click();
    await page.getByText("Failed to load repositories.").waitFor();
    expect(await varnu.callsOf("get_list_projects")).toEqual([
      { cmd: "get_list_projects", args: { env: "Production", accessToken: "tok-1" } },
    ]);
    expect(await varnu.callsOf("clone_project")).toEqual([{ cmd: "clone_project", args: { project } }]);
    expect(await varnu.messages()).toContain('Failed to get projects: {"GitError":"Error { error_code: Cancel }"}');
    await varnu.close();

    const signedOut = await VarnuPage.open(browser());
    expect(await signedOut.page.getByRole("tab", { name: "Projects" }).count()).toBe(0);
    await signedOut.close();
  });

  test("a project answer for a repository no longer selected is dropped", async () => {
    const slow = { id: 1, name: "first-project", runner: 0 };
    const fast = { id: 2, name: "second-project", runner: 0 };
    const varnu = await VarnuPage.open(browser(), {
      ...SIGNED_IN,
      repositories: [repository("first"), repository("second")],
      deployable: { first: true, second: true },
      answers: { get_project_from_repo: [{ value: slow, hold: true }, { value: fast, delay: 10 }] },
    });
    const { page } = varnu;
    await page.getByRole("button", { name: "first" }).click();
    await varnu.activity("Git").click();
    await page.getByRole("button", { name: "second" }).click();
    await varnu.activity("Deploy").click();
    const listed = async () => (await varnu.callsOf("get_deployments")).map((call) => call.args.projectId);
    await expect.poll(listed).toEqual([2]);
    // The first repository's answer comes only now, after the second's.
    expect(await varnu.release("get_project_from_repo")).toBe(1);
    await varnu.nextFrames();
    expect(await listed()).toEqual([2]);
    expect((await varnu.callsOf("get_project_from_repo")).map((call) => (call.args.repository as { name: string }).name)).toEqual([
      "first",
      "second",
    ]);
    await varnu.close();
  });
});
