import { expect, test } from "vitest";
import { addOpened, NO_OPENED_FILES, removeOpened } from "../../src/state/openedFiles";
import type { FileEntry } from "../../src/state/records";

const registry = new Map<string, FileEntry>(
  [
    { id: "a1", path: "/r/a.ts" },
    { id: "a2", path: "/r/a.ts" },
    { id: "b1", path: "/r/b.ts" },
  ].map((entry) => [entry.id, { ...entry, name: entry.path.slice(3), kind: "file" }]),
);
const lookup = (id: string) => registry.get(id);

test("a file is open once: a second id for its path selects the open tab", () => {
  let state = addOpened(NO_OPENED_FILES, "a1", lookup);
  state = addOpened({ ...state, selected: "b1" }, "b1", lookup);
  expect(state).toEqual({ selected: "b1", opened: ["a1", "b1"] });
  state = addOpened(state, "a2", lookup);
  expect(state).toEqual({ selected: "a1", opened: ["a1", "b1"] });
  state = addOpened(state, "b1", lookup);
  expect(state).toEqual({ selected: "b1", opened: ["a1", "b1"] });
});

test("closing keeps the selection, also on the closed file", () => {
  const state = removeOpened({ selected: "a1", opened: ["a1", "b1"] }, "a1");
  expect(state).toEqual({ selected: "a1", opened: ["b1"] });
});
