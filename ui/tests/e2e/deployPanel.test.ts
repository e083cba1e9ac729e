import { describe, expect, test } from "vitest";
import { repository, useBrowser, VarnuPage, type StubConfig } from "./varnu";

const browser = useBrowser();

const SHOP = repository("shop-1111-2222", 0, { is_zentrova_project: true, short_name: "shop" });
const PLAIN = repository("plain-aaaa", 0);
const PROJECT = { id: 12, name: "shop", runner: 0, repository: "shop", description: null, created_at: "2024-01-01T00:00:00Z", updated_at: "2024-01-01T00:00:00Z" };

const SIGNED_IN: StubConfig = {
  stores: { ".account.dat": { access_token: "tok-d" } },
  validToken: "tok-d",
  user: { id: 1, email: "me@example.com" },
};

const deployment = (id: number, status: number, commit_hash: string) => ({
  id,
  project_id: 12,
  commit_hash,
  status,
  // The back end's form of a deployment's times: UTC, a blank before the time, no zone.
  created_at: "2024-03-05 09:07:00",
  updated_at: "2024-03-05 09:08:00.500",
});

/** Chooses a repository in the Git panel, then shows the Deploy panel. */
async function deployPanelFor(varnu: VarnuPage, name?: string) {
  if (name !== undefined) {
    await varnu.page.getByRole("button", { name, exact: true }).click();
    await varnu.activity("Deploy").click();
  } else {
    await varnu.activity("Deploy").click();
  }
  const panel = varnu.page.locator("[data-panel=run-deploy]");
  await panel.waitFor();
  return panel;
}

describe("what the Deploy panel shows", () => {
  type Row = [string, boolean, boolean, { value: unknown } | { error: unknown } | null, boolean, string, string[]];
  // name, signed in, repository chosen, is_deployable answer, project linked -> header, texts shown
  const table: Row[] = [
    ["signed out, nothing chosen", false, false, null, false, "NO REPOSITORY SELECTED", ["Login to see your deployments."]],
    ["signed out, a repository", false, true, null, false, "SHOP", ["Login to see your deployments."]],
    ["signed in, nothing chosen", true, false, null, false, "NO REPOSITORY SELECTED", []],
    ["not deployable", true, true, { value: false }, true, "SHOP", ["Setup Deployment"]],
    ["deployable without a project", true, true, { value: true }, false, "SHOP", []],
    ["deployable with a project", true, true, { value: true }, true, "SHOP", ["Deployments", "No deployments yet"]],
    ["the check fails", true, true, { error: { GitError: "Cannot construct git repo." } }, true, "SHOP", ["Error."]],
  ];

  test.each(table)("%s", async (_name, signedIn, chosen, answer, linked, header, texts) => {
    const varnu = await VarnuPage.open(browser(), {
      ...(signedIn ? SIGNED_IN : {}),
      repositories: [SHOP],
      answers: {
        ...(answer ? { is_deployable: [answer] } : {}),
        ...(linked ? { get_project_from_repo: [{ value: PROJECT }] } : {}),
      },
    });
    const panel = await deployPanelFor(varnu, chosen ? "shop" : undefined);
    await expect.poll(() => panel.locator("[data-header]").innerText()).toBe(header);
    if (answer) await expect.poll(async () => (await varnu.callsOf("is_deployable")).length).toBe(1);
    if (texts.length > 0) await panel.getByText(texts.at(-1) as string, { exact: true }).waitFor();
    else await expect.poll(() => panel.locator("span.rt-Spinner, .rt-Spinner").count()).toBe(0);

    const shown = (await panel.innerText()).split("\n").map((line) => line.trim()).filter(Boolean);
    expect(shown).toEqual([header, ...texts]);
    expect(await varnu.callsOf("is_deployable")).toEqual(answer ? [{ cmd: "is_deployable", args: { repo: SHOP } }] : []);
    if (answer && "error" in answer) {
      expect(await varnu.messages()).toContain('Error {"GitError":"Cannot construct git repo."}');
    }
    expect(await varnu.callsOf("deploy_project")).toEqual([]);
    await varnu.close();
  });
});

describe("deployments", () => {
  test("newest first, with abbreviated hashes, status marks and numbers", async () => {
    const varnu = await VarnuPage.open(browser(), {
      ...SIGNED_IN,
      stores: { ".setting.dat": { environment: "Dev" }, ".account.dat": { access_token: "tok-d" } },
      repositories: [SHOP],
      deployable: { [SHOP.name]: true },
      deployments: {
        12: [
          deployment(3, 0, "0123456789abcdef0123456789abcdef01234567"),
          deployment(7, 1, "abc"),
          deployment(5, 2, ""),
          deployment(4, 9, "ffffffffffeeeeeeeeee"),
        ],
      },
      answers: { get_project_from_repo: [{ value: PROJECT }] },
    });
    const panel = await deployPanelFor(varnu, "shop");
    const cards = panel.locator("[data-deployment]");
    await expect.poll(() => cards.count()).toBe(4);

    const rows = await cards.evaluateAll((elements) =>
      elements.map((card) => {
        const dot = card.querySelector("[data-dot]") as HTMLElement;
        const icon = card.querySelector("svg");
        return {
          id: card.getAttribute("data-deployment"),
          text: (card as HTMLElement).innerText.replace(/\s+/g, " ").trim(),
          dot: getComputedStyle(dot).backgroundColor,
          icon: icon?.getAttribute("aria-label") ?? null,
          iconColour: icon ? getComputedStyle(icon).color : null,
          turning: icon ? getComputedStyle(icon).animationDuration + " " + getComputedStyle(icon).animationIterationCount : null,
        };
      }),
    );
    expect(rows.map((row) => row.id)).toEqual(["7", "5", "4", "3"]);
    expect(rows.map((row) => row.text.split(" ")[0])).toEqual(["abc###abc", "###", "fffff###eeeee", "01234###34567"]);
    for (const row of rows) expect(row.text).toMatch(new RegExp(`\\d{2}:07( [AP]M)? #${row.id}$`));
    expect(rows.map((row) => [row.dot, row.icon, row.iconColour])).toEqual([
      ["rgb(239, 68, 68)", "Failed", "rgb(255, 0, 0)"],
      ["rgb(16, 185, 129)", "Done", "rgb(0, 128, 0)"],
      ["rgb(107, 114, 128)", null, null],
      ["rgb(245, 158, 11)", "Started", "rgb(245, 158, 11)"],
    ]);
    expect(rows[3].turning).toBe("1s infinite");

    expect(await varnu.callsOf("get_deployments")).toEqual([
      { cmd: "get_deployments", args: { env: "Dev", accessToken: "tok-d", projectId: 12 } },
    ]);
    expect(await panel.getByRole("button", { name: "Deploy" }).isDisabled()).toBe(true);
    await varnu.screenshot("deploy-panel");
    await varnu.close();
  });

  test("a failed listing looks like a project without deployments and is logged", async () => {
    const varnu = await VarnuPage.open(browser(), {
      ...SIGNED_IN,
      repositories: [SHOP],
      deployable: { [SHOP.name]: true },
      answers: {
        get_project_from_repo: [{ value: PROJECT }],
        get_deployments: [{ error: { error_code: 2, message: "Network error. Please check your internet connection and try again." } }],
      },
    });
    const panel = await deployPanelFor(varnu, "shop");
    await panel.getByText("No deployments yet").waitFor();
    const shown = (await panel.innerText()).split("\n").map((line) => line.trim()).filter(Boolean);
    expect(shown).toEqual(["SHOP", "Deployments", "No deployments yet"]);
    expect(await varnu.messages()).toContain(
      'Cannot init view: {"error_code":2,"message":"Network error. Please check your internet connection and try again."}',
    );
    await varnu.close();
  });

  test("the list belongs to the chosen repository's project, never to the one chosen before", async () => {
    const first = { ...PROJECT, id: 1, name: "first" };
    const second = { ...PROJECT, id: 2, name: "second" };
    const varnu = await VarnuPage.open(browser(), {
      ...SIGNED_IN,
      repositories: [repository("first"), repository("second")],
      deployable: { first: true, second: true },
      deployments: { 1: [deployment(100, 2, "a".repeat(40))], 2: [deployment(200, 2, "b".repeat(40))] },
      answers: { get_project_from_repo: [{ value: first }, { value: second, hold: true }] },
    });
    const { page } = varnu;
    const panel = await deployPanelFor(varnu, "first");
    await panel.locator("[data-deployment='100']").waitFor();

    await varnu.activity("Git").click();
    await page.getByRole("button", { name: "second", exact: true }).click();
    await varnu.activity("Deploy").click();
    // Deployable, but its project is not known yet: nothing is listed.
    await expect.poll(async () => (await varnu.callsOf("is_deployable")).length).toBe(2);
    await expect.poll(() => panel.locator(".rt-Spinner").count()).toBe(0);
    expect(await panel.locator("[data-deployment]").count()).toBe(0);

    await expect.poll(() => varnu.release("get_project_from_repo")).toBe(1);
    await panel.locator("[data-deployment='200']").waitFor();
    expect(await panel.locator("[data-deployment]").count()).toBe(1);
    expect((await varnu.callsOf("get_deployments")).map((call) => call.args.projectId)).toEqual([1, 2]);
    await varnu.close();
  });
});

describe("setting up a deployment", () => {
  test("the button is live for three seconds, does nothing, then stays disabled", async () => {
    const start = Date.parse("2024-06-01T10:00:00Z");
    const varnu = await VarnuPage.open(browser(), { ...SIGNED_IN, repositories: [PLAIN] }, { pausedClockAt: start });
    const panel = await deployPanelFor(varnu, "plain");
    const button = panel.getByRole("button", { name: "Setup" });
    await button.waitFor();
    expect(await varnu.messages()).toContain(`Will setup: ${JSON.stringify(PLAIN)}`);

    expect(await button.isEnabled()).toBe(true);
    const before = (await varnu.commands()).length;
    await button.click();
    await varnu.page.clock.runFor(2_900);
    expect(await button.isEnabled()).toBe(true);
    expect((await varnu.commands()).length).toBe(before);
    expect(await panel.getByText("Setup Deployment").isVisible()).toBe(true);

    await varnu.page.clock.runFor(100);
    await expect.poll(() => button.isDisabled()).toBe(true);
    await varnu.page.clock.runFor(60_000);
    expect(await button.isDisabled()).toBe(true);
    await varnu.close();
  });
});
