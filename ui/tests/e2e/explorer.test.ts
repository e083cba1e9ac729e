import { describe, expect, test } from "vitest";
import { openRepository, REPO, ROOT, treeRow, workspace } from "./fixture";
import { useBrowser, VarnuPage } from "./varnu";

const browser = useBrowser();

describe("Explorer", () => {
  test("lists folders first, then files in locale order, odd names intact", async () => {
    const varnu = await VarnuPage.open(browser(), workspace());
    await openRepository(varnu);
    const rows = varnu.sidePanel().locator("[data-path]");
    expect(await rows.evaluateAll((elements) => elements.map((e) => e.getAttribute("data-path")))).toEqual(
      [".github", "docs", "src", ".env", "apple.txt", "back\\slash.txt", "Banana.txt", "blob.dat", "crlf.txt", "logo.png", "README.md", 'say "hi".txt'].map(
        (name) => `${ROOT}/${name}`,
      ),
    );
    expect(await varnu.callsOf("open_folder")).toEqual([{ cmd: "open_folder", args: { folderPath: `${ROOT}/` } }]);
    expect(await varnu.messages()).toContain("Files loaded: 12");
    expect(await varnu.sidePanel().getByText("0000000a", { exact: true }).evaluate((e) => getComputedStyle(e).textTransform)).toBe("uppercase");
    const colour = (path: string) => treeRow(varnu, path).locator("span").last().evaluate((e) => getComputedStyle(e).color);
    expect(await colour(`${ROOT}/.env`)).toBe("rgb(75, 85, 99)");
    expect(await colour(`${ROOT}/apple.txt`)).toBe("rgb(209, 213, 219)");

    // A name holding a quote opens the file of exactly that path.
    await treeRow(varnu, `${ROOT}/say "hi".txt`).click();
    await expect.poll(() => varnu.callsOf("get_file_content")).toEqual([
      { cmd: "get_file_content", args: { filePath: `${ROOT}/say "hi".txt` } },
    ]);
    await varnu.activity("Explorer").click();
    await treeRow(varnu, `${ROOT}/back\\slash.txt`).waitFor();
    await varnu.screenshot("explorer");
    await varnu.close();
  });

  test("a folder is listed once, on its first expansion; a failed listing retries on the next press", async () => {
    const varnu = await VarnuPage.open(browser(), workspace());
    await openRepository(varnu);
    const src = treeRow(varnu, `${ROOT}/src`);
    await varnu.script("open_folder", { error: { IoError: "Permission denied" } });
    await src.click();
    await expect.poll(async () => (await varnu.callsOf("open_folder")).length).toBe(2);
    await varnu.nextFrames();
    expect(await src.getAttribute("aria-expanded")).toBe("false");
    await src.click();
    await treeRow(varnu, `${ROOT}/src/index.ts`).waitFor();
    await src.click();
    await treeRow(varnu, `${ROOT}/src/index.ts`).waitFor({ state: "detached" });
    await src.click();
    await treeRow(varnu, `${ROOT}/src/index.ts`).waitFor();
    expect((await varnu.callsOf("open_folder")).map((call) => call.args.folderPath)).toEqual([`${ROOT}/`, `${ROOT}/src/`, `${ROOT}/src/`]);
    expect((await varnu.messages()).join("\n")).not.toContain("Permission denied");
    // Opening a file inside a folder leaves the side panel open.
    await treeRow(varnu, `${ROOT}/src/index.ts`).click();
    await varnu.page.getByRole("tab", { name: "index.ts" }).waitFor();
    expect(await varnu.sidePanel().locator("header").count()).toBe(1);
    await varnu.close();
  });

  test("the new-file field refuses taken and unsafe names without a call and creates new ones", async () => {
    const varnu = await VarnuPage.open(browser(), workspace());
    const { page } = varnu;
    await openRepository(varnu);
    await treeRow(varnu, `${ROOT}/src`).click();
    await page.getByRole("button", { name: "New file" }).click();
    const field = page.getByRole("textbox", { name: "New file name" });
    expect(await field.evaluate((e) => e === document.activeElement)).toBe(true);
    expect(await field.getAttribute("placeholder")).toBe("Name...");

    for (const name of ["index.ts", "", ".", "..", "a/b", "../../.account.dat", "a\\b"]) {
      await field.fill(name);
      await field.press("Enter");
    }
    // Refused names are turned away before any call; the one write below, of the next
    // acceptable name, shows that none of them was written after all.
    expect(await varnu.callsOf("write_file")).toEqual([]);
    expect(await field.inputValue()).toBe("a\\b");
    expect(await varnu.file(`${ROOT}/src/index.ts`)).toBe("export const answer = 42;\n");

    await field.fill("a-new.ts");
    await field.press("Enter");
    await treeRow(varnu, `${ROOT}/src/a-new.ts`).waitFor();
    expect(await varnu.callsOf("write_file")).toEqual([{ cmd: "write_file", args: { filePath: `${ROOT}/src/a-new.ts`, content: "" } }]);
    expect(await field.count()).toBe(0);
    const children = await varnu.sidePanel().locator(`[data-path^="${ROOT}/src/"]`).evaluateAll((e) => e.map((x) => x.getAttribute("data-path")));
    expect(children).toEqual([`${ROOT}/src/a-new.ts`, `${ROOT}/src/index.ts`, `${ROOT}/src/util.ts`]);
    // The new file is not opened.
    expect(await page.getByRole("tab").filter({ hasText: "a-new.ts" }).count()).toBe(0);

    await page.getByRole("button", { name: "New file" }).click();
    await field.fill("draft");
    await field.press("Escape");
    expect(await field.count()).toBe(0);
    await page.getByRole("button", { name: "New file" }).click();
    expect(await field.inputValue()).toBe("");
    await varnu.close();
  });

  test("an empty root shows No files found; a refused root shows the error without a log line", async () => {
    const empty = await VarnuPage.open(browser(), { repositories: [REPO], folders: [ROOT] });
    await empty.page.getByRole("button", { name: "0000000a" }).click();
    await empty.page.getByText("No files found").waitFor();
    expect(await empty.sidePanel().getByText("0000000a", { exact: true }).count()).toBe(0);
    await empty.close();

    const refused = await VarnuPage.open(browser(), { repositories: [REPO], answers: { open_folder: [{ error: "FailedToGetAppDataDir" }] } });
    await refused.page.getByRole("button", { name: "0000000a" }).click();
    await refused.page.getByText("Error loading repository").waitFor();
    expect((await refused.messages()).join("\n")).not.toContain("FailedToGetAppDataDir");
    await refused.close();

    const broken = await VarnuPage.open(browser(), { repositories: [REPO], answers: { open_folder: [{ value: '[{"name": "a' }] } });
    await broken.page.getByRole("button", { name: "0000000a" }).click();
    await broken.page.getByText("Error loading repository").waitFor();
    await broken.close();
  });

  test("names holding markup are shown as text", async () => {
    const markup = "<img src=x onerror=window.__pwned=1>";
    const varnu = await VarnuPage.open(browser(), {
      repositories: [{ ...REPO, name: markup, path: `${ROOT}` }],
      files: { [`${ROOT}/${markup}.txt`]: "x" },
    });
    await varnu.page.getByRole("button", { name: markup }).click();
    await varnu.sidePanel().getByText(`${markup}.txt`, { exact: true }).waitFor();
    await treeRow(varnu, `${ROOT}/${markup}.txt`).click();
    await varnu.page.getByRole("tab", { name: `${markup}.txt` }).waitFor();
    expect(await varnu.page.locator('img[src="x"]').count()).toBe(0);
    expect(await varnu.page.evaluate(() => (window as unknown as { __pwned?: number }).__pwned)).toBeUndefined();
    await varnu.close();
  });
});
