import { readdirSync, readFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { expect, test } from "vitest";

// File names, project names and e-mails come from outside; the page puts them in the
// document as text only. No source may hand markup to the DOM.
test("no source renders markup from text", () => {
  const root = resolve(import.meta.dirname, "../../src");
  const sources = readdirSync(root, { recursive: true, encoding: "utf8" }).filter((name) => /\.(ts|tsx)$/.test(name));
  expect(sources.length).toBeGreaterThan(20);
  for (const name of sources) {
    const text = readFileSync(join(root, name), "utf8");
    expect(text, name).not.toMatch(/dangerouslySetInnerHTML|\.innerHTML|\.outerHTML|insertAdjacentHTML|document\.write/);
  }
});
