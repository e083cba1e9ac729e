import type { Locator } from "playwright-core";
import { describe, expect, test } from "vitest";
import { repository, useBrowser, VarnuPage, WORKSPACE, type StubConfig } from "./varnu";

const browser = useBrowser();

// More entries than fit in any of the sizes below.
const COUNT = 40;
const SIZES = [
  { width: 800, height: 600 },
  { width: 640, height: 480 },
];

const SIGNED_IN: StubConfig = {
  stores: { ".account.dat": { access_token: "tok-l" } },
  validToken: "tok-l",
  user: { id: 1, email: "me@example.com" },
};

const numbered = (index: number) => `entry${String(index).padStart(2, "0")}`;
const REPOSITORIES = Array.from({ length: COUNT }, (_, index) => repository(numbered(index)));
const LAST_REPOSITORY = REPOSITORIES.at(-1)!;
const PROJECTS = Array.from({ length: COUNT }, (_, index) => ({ id: index + 1, name: numbered(index), runner: 0, repository: numbered(index) }));
const PROJECT = { id: 12, name: "shop", runner: 0, repository: "shop" };
const DEPLOYMENTS = Array.from({ length: COUNT }, (_, index) => ({
  id: index + 1,
  project_id: 12,
  commit_hash: "0123456789abcdef",
  status: 1,
  created_at: `2024-03-05 09:${String(index).padStart(2, "0")}:00`,
  updated_at: "2024-03-05 10:00:00",
}));
const TREE_ROOT = `${WORKSPACE}/${REPOSITORIES[0].name}`;
const TREE_FILES = Object.fromEntries(Array.from({ length: COUNT }, (_, index) => [`${TREE_ROOT}/${numbered(index)}.txt`, `${index}\n`]));

/**
 * Scrolls the list that holds `entry` to its end and checks that the entry is wholly inside
 * both the list's visible part and the window, and that it is what a click at its centre hits;
 * then clicks there as the mouse does.
 */
async function reachAndClick(varnu: VarnuPage, entry: Locator): Promise<void> {
  await entry.waitFor({ state: "attached" });
  const seen = await entry.evaluate(async (element) => {
    const scroller = element.closest(".rt-ScrollAreaViewport") as HTMLElement;
    scroller.scrollTop = scroller.scrollHeight;
    await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
    const box = element.getBoundingClientRect();
    const visible = scroller.getBoundingClientRect();
    const hit = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
    return {
      insideList: box.top >= visible.top && box.bottom <= visible.bottom + 0.5,
      insideWindow: box.bottom <= window.innerHeight,
      hitsEntry: hit !== null && element.contains(hit),
      centre: { x: box.left + box.width / 2, y: box.top + box.height / 2 },
    };
  });
  expect(seen).toMatchObject({ insideList: true, insideWindow: true, hitsEntry: true });
  await varnu.page.mouse.click(seen.centre.x, seen.centre.y);
}

const sizeName = ({ width, height }: { width: number; height: number }) => `${width}x${height}`;

describe.each(SIZES)("long lists at %o reach their last entry", (size) => {
  async function open(config: StubConfig): Promise<VarnuPage> {
    const varnu = await VarnuPage.open(browser(), config);
    await varnu.page.setViewportSize(size);
    return varnu;
  }

  test("Repos", async () => {
    const varnu = await open({ repositories: REPOSITORIES });
    await reachAndClick(varnu, varnu.page.getByRole("button", { name: LAST_REPOSITORY.name, exact: true }));
    // Chosen, the repository's tree is listed in the Explorer.
    await expect.poll(async () => (await varnu.callsOf("open_folder")).map((call) => call.args.folderPath)).toEqual([`${LAST_REPOSITORY.path}/`]);
    await varnu.screenshot(`long-repos-${sizeName(size)}`);
    await varnu.close();
  });

  test("Projects", async () => {
    const varnu = await open({ ...SIGNED_IN, projects: PROJECTS, answers: { clone_project: [{ hold: true, value: null }] } });
    await varnu.page.getByRole("tab", { name: "Projects" }).click();
    await reachAndClick(varnu, varnu.page.getByRole("button", { name: PROJECTS.at(-1)!.name, exact: true }));
    await expect.poll(() => varnu.callsOf("clone_project")).toEqual([{ cmd: "clone_project", args: { project: PROJECTS.at(-1) } }]);
    await varnu.release("clone_project");
    await varnu.close();
  });

  test("Deployments", async () => {
    const varnu = await open({
      ...SIGNED_IN,
      repositories: REPOSITORIES,
      deployable: { [REPOSITORIES[0].name]: true },
      deployments: { 12: DEPLOYMENTS },
      answers: { get_project_from_repo: [{ value: PROJECT }] },
    });
    await varnu.page.getByRole("button", { name: REPOSITORIES[0].name, exact: true }).click();
    await varnu.activity("Deploy").click();
    // Newest first: the earliest deployment is the last card.
    await reachAndClick(varnu, varnu.page.locator('[data-deployment="1"]'));
    await varnu.screenshot(`long-deployments-${sizeName(size)}`);
    await varnu.close();
  });

  test("the Explorer's tree", async () => {
    const varnu = await open({ repositories: REPOSITORIES, files: TREE_FILES });
    await varnu.page.getByRole("button", { name: REPOSITORIES[0].name, exact: true }).click();
    const last = `${numbered(COUNT - 1)}.txt`;
    await reachAndClick(varnu, varnu.sidePanel().getByText(last, { exact: true }));
    await varnu.page.getByRole("tab", { name: last }).waitFor();
    await varnu.screenshot(`long-tree-${sizeName(size)}`);
    await varnu.close();
  });
});
