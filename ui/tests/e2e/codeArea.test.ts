import { describe, expect, test } from "vitest";
import { FILES, openRepository, ROOT, treeRow, workspace } from "./fixture";
import { useBrowser, VarnuPage } from "./varnu";

const browser = useBrowser();

async function openFile(varnu: VarnuPage, path: string) {
  if ((await varnu.sidePanel().locator("header").count()) === 0) await varnu.activity("Explorer").click();
  await treeRow(varnu, path).click();
}

function tab(varnu: VarnuPage, name: string) {
  return varnu.page.getByRole("tab", { name, exact: true });
}

async function writes(varnu: VarnuPage) {
  return (await varnu.callsOf("write_file")).map((call) => call.args);
}

describe("code area", () => {
  test("every keystroke writes the whole text, in order, and the last write is final", async () => {
    const varnu = await VarnuPage.open(browser(), workspace());
    const { page } = varnu;
    await openRepository(varnu);
    await openFile(varnu, `${ROOT}/README.md`);
    // A top-level file closes the side panel.
    await expect.poll(() => varnu.sidePanel().locator("header").count()).toBe(0);
    const editor = page.locator(".cm-content").first();
    await editor.waitFor();
    await editor.click();
    await page.keyboard.press("Control+End");
    await page.keyboard.type("abc", { delay: 20 });
    await expect.poll(() => writes(varnu)).toEqual([
      { filePath: `${ROOT}/README.md`, content: "# Title\na" },
      { filePath: `${ROOT}/README.md`, content: "# Title\nab" },
      { filePath: `${ROOT}/README.md`, content: "# Title\nabc" },
    ]);
    expect(await varnu.file(`${ROOT}/README.md`)).toBe("# Title\nabc");
    const messages = await varnu.messages();
    expect(messages.some((m) => /^Document changed\. Saving file [\w-]{21}$/.test(m))).toBe(true);
    expect(messages).toContain(`File ${ROOT}/README.md saved`);
    expect(messages).toContain("Selected file: README.md");

    // Breadcrumbs of a top-level file: one chevron and the name.
    expect(await page.getByRole("navigation", { name: "Breadcrumbs" }).innerText()).toBe("README.md");
    await varnu.screenshot("editor");
    await varnu.close();
  });

  test("CRLF files are written back with CRLF; a failed save is logged and the next change retries", async () => {
    const varnu = await VarnuPage.open(browser(), workspace({ answers: { write_file: [{ value: "ERROR" }] } }));
    const { page } = varnu;
    await openRepository(varnu);
    await openFile(varnu, `${ROOT}/crlf.txt`);
    await page.locator(".cm-content").first().click();
    await page.keyboard.press("Control+Home");
    await page.keyboard.type("0");
    await page.keyboard.type("1");
    await expect.poll(() => writes(varnu)).toEqual([
      { filePath: `${ROOT}/crlf.txt`, content: "0one\r\ntwo\r\n" },
      { filePath: `${ROOT}/crlf.txt`, content: "01one\r\ntwo\r\n" },
    ]);
    expect(await varnu.messages()).toContain(`Error saving file ${ROOT}/crlf.txt: ERROR`);
    expect(await varnu.file(`${ROOT}/crlf.txt`)).toBe("01one\r\ntwo\r\n");
    await varnu.close();
  });

  test("a file is open once, also after the Explorer listed it again under new ids", async () => {
    const varnu = await VarnuPage.open(browser(), workspace());
    await openRepository(varnu);
    await openFile(varnu, `${ROOT}/apple.txt`);
    await openFile(varnu, `${ROOT}/README.md`);
    await tab(varnu, "README.md").waitFor();
    // Back to Git and choose the repository again: a fresh listing with fresh ids.
    await varnu.activity("Git").click();
    await openRepository(varnu);
    await openFile(varnu, `${ROOT}/apple.txt`);
    await expect.poll(() => tab(varnu, "apple.txt").getAttribute("aria-selected")).toBe("true");
    expect(await varnu.page.getByRole("tab").allInnerTexts()).toEqual(["apple.txt", "README.md"]);
    // Switching tabs costs no read.
    expect((await varnu.callsOf("get_file_content")).map((call) => call.args.filePath)).toEqual([`${ROOT}/apple.txt`, `${ROOT}/README.md`]);
    await varnu.close();
  });

  test("closing tabs: the selection and breadcrumbs stay on the closed file; the last close shows No file selected.", async () => {
    const varnu = await VarnuPage.open(browser(), workspace());
    const { page } = varnu;
    await openRepository(varnu);
    await openFile(varnu, `${ROOT}/apple.txt`);
    await openFile(varnu, `${ROOT}/Banana.txt`);
    await page.getByRole("button", { name: "Close Banana.txt" }).click();
    expect(await page.getByRole("tab").allInnerTexts()).toEqual(["apple.txt"]);
    expect(await page.locator("[role=tab][aria-selected=true]").count()).toBe(0);
    expect(await page.getByRole("navigation", { name: "Breadcrumbs" }).innerText()).toBe("Banana.txt");
    expect(await page.locator("[data-view-for]:not([hidden])").count()).toBe(0);
    await page.getByRole("button", { name: "Close apple.txt" }).click();
    await page.getByText("No file selected.").waitFor();
    await varnu.close();
  });

  test("images load through local-file URLs; unreadable files get no editor and no write", async () => {
    const varnu = await VarnuPage.open(browser(), workspace());
    const { page } = varnu;
    await openRepository(varnu);
    await openFile(varnu, `${ROOT}/logo.png`);
    const image = page.locator(`[data-view-for="${ROOT}/logo.png"] img`);
    expect(await image.getAttribute("src")).toBe(`asset://localhost/${encodeURIComponent(`${ROOT}/logo.png`)}`);
    expect(await image.getAttribute("alt")).toBe("");

    await openFile(varnu, `${ROOT}/blob.dat`);
    await expect.poll(() => varnu.callsOf("get_file_content")).toHaveLength(1);
    // A text file opened after it gets its editor; had the unreadable one been given one, it
    // would have it by then.
    await openFile(varnu, `${ROOT}/apple.txt`);
    await page.locator(`[data-view-for="${ROOT}/apple.txt"] .cm-editor`).waitFor();
    await tab(varnu, "blob.dat").click();
    expect(await page.locator(`[data-view-for="${ROOT}/blob.dat"] .cm-editor`).count()).toBe(0);
    await page.locator("#code-area").click({ position: { x: 600, y: 400 } });
    await page.keyboard.type("x");
    expect(await varnu.callsOf("write_file")).toEqual([]);
    await varnu.close();
  });

  test("each editor keeps its undo history across tab switches", async () => {
    const varnu = await VarnuPage.open(browser(), workspace());
    const { page } = varnu;
    await openRepository(varnu);
    await openFile(varnu, `${ROOT}/apple.txt`);
    const apple = page.locator(`[data-view-for="${ROOT}/apple.txt"] .cm-content`);
    await apple.click();
    await page.keyboard.press("Control+Home");
    await page.keyboard.type("Z");
    await openFile(varnu, `${ROOT}/Banana.txt`);
    await page.locator(`[data-view-for="${ROOT}/Banana.txt"] .cm-content`).waitFor();
    await tab(varnu, "apple.txt").click();
    await apple.click();
    await page.keyboard.press("Control+z");
    await expect.poll(async () => (await writes(varnu)).map((w) => w.content)).toEqual(["Zapple\n", "apple\n"]);
    await varnu.close();
  });

  test("a vertical wheel turn over the tab bar scrolls it sideways", async () => {
    const varnu = await VarnuPage.open(browser(), workspace());
    const { page } = varnu;
    await page.setViewportSize({ width: 700, height: 600 });
    await openRepository(varnu);
    for (const name of ["apple.txt", "Banana.txt", "README.md", "crlf.txt", ".env", 'say "hi".txt', "back\\slash.txt"]) {
      await openFile(varnu, `${ROOT}/${name}`);
    }
    const bar = page.getByRole("tablist", { name: "Opened files" });
    await bar.evaluate((e) => (e.scrollLeft = 0));
    await bar.hover();
    await page.mouse.wheel(0, 200);
    await expect.poll(() => bar.evaluate((e) => e.scrollLeft)).toBeGreaterThan(0);
    await varnu.close();
  });

  // Only the editor's own scroller moves with the caret: the frame around it (title bar, activity
  // bar, tab bar) stays where it is, whatever the caret does in a file longer than the window.
  const LONG = `${ROOT}/long.txt`;
  const longText = Array.from({ length: 300 }, (_, line) => `line ${line + 1}`).join("\n") + "\n";
  test.each([
    ["typing at the end", ["Control+End", "x", "Enter", "y"]],
    ["paging down", Array<string>(12).fill("PageDown")],
    ["arrowing down past the bottom", Array<string>(80).fill("ArrowDown")],
  ])("%s scrolls the editor, never the frame", async (_name, keys) => {
    const varnu = await VarnuPage.open(browser(), workspace({ files: { ...FILES, [LONG]: longText } }));
    const { page } = varnu;
    await openRepository(varnu);
    await openFile(varnu, LONG);
    const content = page.locator(`[data-view-for="${LONG}"] .cm-content`);
    await content.click({ position: { x: 40, y: 5 } });
    await page.keyboard.press("Control+Home");
    const bars = () =>
      page.evaluate(() => ({
        tabBar: document.querySelector("[role=tablist]")!.getBoundingClientRect().top,
        activityBar: document.querySelector("nav[aria-label='Activity bar'] button")!.getBoundingClientRect().top,
      }));
    const before = await bars();
    for (const key of keys) await page.keyboard.press(key);
    if (keys.includes("y")) await expect.poll(async () => (await writes(varnu)).at(-1)?.content).toBe(`${longText}x\ny`);

    const frameOffsets = await page.evaluate(() =>
      [document.scrollingElement!, document.body, document.getElementById("root")!, document.getElementById("editor")!, document.getElementById("code-area")!]
        .map((element) => [element.scrollTop, element.scrollLeft]),
    );
    expect(frameOffsets.flat().every((offset) => offset === 0), JSON.stringify(frameOffsets)).toBe(true);
    expect(await bars()).toEqual(before);
    expect(await page.locator(`[data-editor-for]`).evaluate((area) => area.scrollTop)).toBeGreaterThan(0);
    // The caret stays in sight, inside the window.
    const caret = await page.locator(`[data-view-for="${LONG}"] .cm-cursor-primary`).boundingBox();
    expect(caret!.y + caret!.height).toBeLessThanOrEqual(page.viewportSize()!.height);
    await varnu.close();
  });
});
