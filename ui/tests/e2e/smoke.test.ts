import { afterAll, beforeAll, expect, inject, test } from "vitest";
import { openBrowser, type Browser } from "./browser";

let browser: Browser;
beforeAll(async () => {
  browser = await openBrowser(new URL(inject("pageUrl")).origin);
});
afterAll(async () => browser?.close());

test("the built page loads and names the product", async () => {
  const { page } = browser;
  await page.goto(inject("pageUrl"));
  await expect.poll(() => page.locator("body").innerText()).toContain("Varnu");
  expect(await page.title()).toBe("Varnu");
  expect(browser.foreignRequests).toEqual([]);
});
