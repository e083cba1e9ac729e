import { EditorState, Text } from "@codemirror/state";
import { beforeEach, describe, expect, test } from "vitest";
import type { VarnuHost } from "../../src/bridge/host";
import { fileSaver } from "../../src/code/fileSaver";
import { fileText, firstLineBreak } from "../../src/code/lineBreaks";

describe("line breaks", () => {
  test.each([
    ["a\r\nb\r\nc", "\r\n"],
    ["a\rb\rc", "\r"],
    ["a\nb\nc", "\n"],
    ["one line", "\n"],
    ["", "\n"],
    ["a\r\nb\nc\rd", "\r\n"],
    ["a\nb\r\nc", "\n"],
    ["a\rb\r\nc", "\r"],
    ["ends with a bare break\r", "\r"],
  ])("%j is saved with %j", (text, lineBreak) => {
    expect(firstLineBreak(text)).toBe(lineBreak);
  });

  test.each([
    ["a\r\nb\r\n", "a\r\nb\r\n"],
    ["a\rb\r", "a\rb\r"],
    ["a\nb\n", "a\nb\n"],
    // A file that mixes its breaks takes its first kind throughout.
    ["a\r\nb\nc\rd", "a\r\nb\r\nc\r\nd"],
  ])("%j reads back as %j", (text, saved) => {
    const doc = EditorState.create({ doc: text }).doc;
    expect(fileText(doc, firstLineBreak(text))).toBe(saved);
  });

  test("an edit changes only its own line", () => {
    const text = "first\r\nsecond\r\nthird\r\n";
    let state = EditorState.create({ doc: text });
    state = state.update({ changes: { from: "first\r\nsec".length - 1, insert: "!" } }).state;
    expect(fileText(state.doc, firstLineBreak(text))).toBe("first\r\nsec!ond\r\nthird\r\n");
  });
});

describe("saving every change", () => {
  let logged: string[];
  let writes: Array<{ text: string; finish: (outcome: "OK" | "ERROR") => void }>;
  let frames: Array<() => void>;

  beforeEach(() => {
    logged = [];
    writes = [];
    frames = [];
    const bridge = {
      invoke: async (cmd: string, args: Record<string, unknown> = {}) => {
        if (cmd === "plugin:log|log") logged.push(String(args.message));
        return null;
      },
    } as unknown as VarnuHost;
    (globalThis as { window?: unknown }).window = { __varnu: bridge };
  });

  const save = () =>
    fileSaver(
      { id: "file-id", path: "/w/r/notes.txt", lineBreak: "\r\n" },
      {
        write: (_path, text) =>
          new Promise((resolve, reject) =>
            writes.push({ text, finish: (outcome) => (outcome === "OK" ? resolve() : reject(outcome)) }),
          ),
        later: (work) => frames.push(work),
      },
    );
  const paint = () => {
    for (const work of frames.splice(0)) work();
  };
  const settle = () => new Promise((resolve) => setTimeout(resolve, 0));
  const doc = (text: string) => Text.of(text.split("\n"));

  test("nothing is made or sent before the frame; then the whole text, with the file's breaks", async () => {
    const changed = save();
    changed(doc("a\nb"));
    expect(writes).toEqual([]);
    paint();
    expect(writes.map((w) => w.text)).toEqual(["a\r\nb"]);
    writes[0].finish("OK");
    await settle();
    expect(logged).toEqual(["Document changed. Saving file file-id", "Saving file file-id", "File /w/r/notes.txt saved"]);
  });

  test("every change is written on its own, in order, one write at a time", async () => {
    const changed = save();
    changed(doc("1"));
    paint();
    changed(doc("12"));
    changed(doc("123"));
    paint();
    expect(writes.map((w) => w.text)).toEqual(["1"]);
    writes[0].finish("OK");
    await settle();
    expect(writes.map((w) => w.text)).toEqual(["1", "12"]);
    changed(doc("1234"));
    paint();
    writes[1].finish("ERROR");
    await settle();
    expect(writes.map((w) => w.text)).toEqual(["1", "12", "123"]);
    writes[2].finish("OK");
    await settle();
    expect(writes.map((w) => w.text)).toEqual(["1", "12", "123", "1234"]);
    writes[3].finish("OK");
    await settle();
    expect(writes).toHaveLength(4);
    // Every change logs its lines and the outcome of its own write.
    expect(logged.filter((line) => line === "Document changed. Saving file file-id")).toHaveLength(4);
    expect(logged.filter((line) => line === "Saving file file-id")).toHaveLength(4);
    expect(logged.filter((line) => line === "File /w/r/notes.txt saved")).toHaveLength(3);
    expect(logged.filter((line) => line === "Error saving file /w/r/notes.txt: ERROR")).toHaveLength(1);
  });
});
