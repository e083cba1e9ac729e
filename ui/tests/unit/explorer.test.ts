import { readFileSync } from "node:fs";
import { describe, expect, test } from "vitest";
import { DEFAULT_FILE_IMAGE, fileTypeImage } from "../../src/explorer/fileTypes";
import { normalisePath, parseListing, registerListing, sortEntries } from "../../src/explorer/listing";
import { isAcceptableNewFileName } from "../../src/explorer/newFileName";
import { fileById } from "../../src/state/fileRegistry";
import type { FileEntry } from "../../src/state/records";

const listing = (...elements: object[]) => JSON.stringify(elements);

describe("listing an open_folder answer", () => {
  test.each([
    ["a Windows answer", listing({ name: "a", kind: "file", path: "C:\\r\\uuid/a" }), true, { name: "a", path: "C:/r/uuid/a" }],
    ["a Linux path", listing({ name: "a.ts", kind: "file", path: "/home/u/r/a.ts" }), false, { name: "a.ts", path: "/home/u/r/a.ts" }],
    ["a doubled separator", listing({ name: "a", kind: "file", path: "/home/u/r//a" }), false, { name: "a", path: "/home/u/r/a" }],
    ['a name with "', listing({ name: 'say "hi".txt', kind: "file", path: '/r/say "hi".txt' }), false, { name: 'say "hi".txt', path: '/r/say "hi".txt' }],
    ["a Linux name with a backslash", listing({ name: "a\\b", kind: "file", path: "/r/a\\b" }), false, { name: "a\\b", path: "/r/a\\b" }],
    ["a unicode escape", '[{"name":"caf\\u00e9","kind":"file","path":"/r/caf\\u00e9"}]', false, { name: "café", path: "/r/café" }],
    ["a newline in a name", listing({ name: "a\nb", kind: "file", path: "/r/a\nb" }), false, { name: "a\nb", path: "/r/a\nb" }],
  ])("%s", (_case, answer, windows, expected) => {
    expect(parseListing(answer, windows)).toEqual([{ kind: "file", ...expected }]);
  });

  test("an empty or null answer lists nothing; broken JSON fails", () => {
    expect(parseListing("[]", false)).toEqual([]);
    expect(parseListing("null", false)).toEqual([]);
    expect(() => parseListing("[{", false)).toThrow(SyntaxError);
  });

  test("the doubled-separator pass runs once, left to right", () => {
    expect(normalisePath("a///b", false)).toBe("a//b");
    expect(normalisePath("a\\\\b", true)).toBe("a/b");
  });

  test("registered with fresh ids: folders first, each group in answer order", () => {
    const entries = registerListing(
      parseListing(
        listing(
          { name: "z.txt", kind: "file", path: "/r/z.txt" },
          { name: "src", kind: "directory", path: "/r/src" },
          { name: "a.txt", kind: "file", path: "/r/a.txt" },
          { name: "docs", kind: "directory", path: "/r/docs" },
        ),
        false,
      ),
    );
    expect(entries.map((entry) => entry.name)).toEqual(["src", "docs", "z.txt", "a.txt"]);
    for (const entry of entries) {
      expect(entry.id).toMatch(/^[A-Za-z0-9_-]{21}$/);
      expect(fileById(entry.id)).toEqual(entry);
    }
    expect(new Set(entries.map((entry) => entry.id)).size).toBe(4);
  });

  test("sorted folders first, then in locale order (not code-unit order)", () => {
    const entry = (name: string, kind: string): FileEntry => ({ id: name, name, kind, path: `/r/${name}` });
    const sorted = sortEntries([entry("Banana", "file"), entry("apple", "file"), entry("Zoo", "directory"), entry(".env", "file"), entry("lib", "directory")]);
    expect(sorted.map((e) => e.name)).toEqual(["lib", "Zoo", ".env", "apple", "Banana"]);
  });
});

describe("new file names", () => {
  const siblings: FileEntry[] = [{ id: "1", name: "index.ts", kind: "file", path: "/r/src/index.ts" }];
  test.each([
    ["new.ts", true],
    ["Index.ts", true],
    [".env", true],
    ["index.ts", false],
    ["", false],
    [".", false],
    ["..", false],
    ["a/b", false],
    ["../../.account.dat", false],
    ["a\\b", false],
  ])("%j accepted: %s", (name, accepted) => {
    expect(isAcceptableNewFileName(name, siblings)).toBe(accepted);
  });
});

describe("file-type pictures", () => {
  // The picture a name must show, read from the asset itself: a swapped mapping fails here.
  const picture = (type: string) =>
    "data:image/png;base64," + readFileSync(new URL(`../../src/assets/file-types/${type}.png`, import.meta.url)).toString("base64");

  test.each([
    ["App.tsx", "react"],
    ["view.jsx", "react"],
    ["index.ts", "typescript"],
    ["main.js", "javascript"],
    ["vite.config.mjs", "javascript"],
    ["package.json", "json"],
    ["site.css", "css"],
    ["index.html", "html"],
    ["README.md", "markdown"],
    ["logo.SVG", "image"],
    ["photo.jpeg", "image"],
    ["Dockerfile", "docker"],
    ["docker-compose.yml", "docker"],
    [".dockerignore", "docker"],
    ["compose.yml", "yaml"],
    ["ci.yaml", "yaml"],
    ["main.RS", "rust"],
    ["Package.swift", "swift"],
    ["index.leaf", "leaf"],
    ["page.astro", "astro"],
    ["Gemfile.lock", "lock"],
    ["config.ru", "ruby"],
    ["app.rb", "ruby"],
    [".gitignore", "git"],
    [".gitkeep", "git"],
  ])("%s shows the %s picture", (name, type) => {
    expect(fileTypeImage(name)).toBe(picture(type));
  });

  test("names without a known type show the default image", () => {
    expect(fileTypeImage("Makefile")).toBe(DEFAULT_FILE_IMAGE);
    expect(fileTypeImage("notes.txt")).toBe(DEFAULT_FILE_IMAGE);
    expect(fileTypeImage("archive.")).toBe(DEFAULT_FILE_IMAGE);
    expect(DEFAULT_FILE_IMAGE).toMatch(/binary.*\.png$/);
  });

  // Extensions that are the names of every object's inherited members are not file types.
  test.each(["x.constructor", "y.__proto__", "z.toString", "a.valueOf", "b.hasOwnProperty", "c.isPrototypeOf", "d.__defineGetter__"])(
    "%s shows the default image",
    (name) => {
      expect(fileTypeImage(name)).toBe(DEFAULT_FILE_IMAGE);
    },
  );
});
