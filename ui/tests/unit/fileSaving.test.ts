import { ChangeSet, EditorState, type TransactionSpec } from "@codemirror/state";
import { beforeEach, describe, expect, test } from "vitest";
import type { VarnuHost } from "../../src/bridge/host";
import type { DocumentChange } from "../../src/code/fileChanges";
import { CHANGES_FROM_LENGTH, type FileChangeCall, fileSaver } from "../../src/code/fileSaver";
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
        writeChange: () => Promise.reject(new Error("a small file is written whole")),
        later: (work) => frames.push(work),
      },
    );
  const paint = () => {
    for (const work of frames.splice(0)) work();
  };
  const settle = () => new Promise((resolve) => setTimeout(resolve, 0));
  // Each call replaces the whole document with `text`.
  let last = EditorState.create().doc;
  beforeEach(() => {
    last = EditorState.create().doc;
  });
  const doc = (text: string): DocumentChange => {
    const before = last;
    const changes = ChangeSet.of({ from: 0, to: before.length, insert: text }, before.length);
    last = changes.apply(before);
    return { before, changes, after: last };
  };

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

describe("saving the changes of a large file", () => {
  const filler = (lineBreak: string) => `${"x".repeat(99)}${lineBreak}`.repeat(Math.ceil(CHANGES_FROM_LENGTH / 90));

  /** The program's side: it applies each change to its draft's text, as the back end does. */
  function program() {
    const drafts = new Map<string, { step: number; text: string }>();
    const sent: Array<{ kind: "whole" | "range"; text: string }> = [];
    let file = "";
    let refuseNext: "STALE" | "ERROR" | null = null;
    const writeChange = async (_path: string, change: FileChangeCall): Promise<"OK" | "STALE"> => {
      sent.push({ kind: change.step === 0 ? "whole" : "range", text: change.text });
      const refused = refuseNext;
      refuseNext = null;
      if (refused === "ERROR") {
        drafts.delete(change.draft);
        throw "ERROR";
      }
      const draft = change.step === 0 ? { step: -1, text: "" } : drafts.get(change.draft);
      drafts.delete(change.draft);
      if (refused === "STALE" || !draft || draft.step !== change.step - 1) return "STALE";
      const text = draft.text.slice(0, change.from) + change.text + draft.text.slice(change.to);
      drafts.set(change.draft, { step: change.step, text });
      file = text;
      return "OK";
    };
    return {
      sent,
      file: () => file,
      refuse: (answer: "STALE" | "ERROR") => (refuseNext = answer),
      route: {
        write: async (_path: string, text: string) => {
          sent.push({ kind: "whole", text });
          file = text;
        },
        writeChange,
        later: (work: () => void) => work(),
      },
    };
  }

  const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

  /**
   * Applies each edit in turn, checking after each that the file holds the document's text; an
   * answer among the edits is what the program gives the next change instead of applying it, and
   * a reload puts another document in the editor without a change.
   */
  async function edit(
    text: string,
    lineBreak: string,
    steps: Array<TransactionSpec | "STALE" | "ERROR" | { reload: string }>,
  ) {
    const side = program();
    const logged: string[] = [];
    const invoke = async (_cmd: string, args: Record<string, unknown>) => logged.push(String(args.message));
    (globalThis as { window?: unknown }).window = { __varnu: { invoke } };
    let state = EditorState.create({ doc: text, extensions: EditorState.allowMultipleSelections.of(true) });
    const changed = fileSaver({ id: "id", path: "/w/r/big.txt", lineBreak }, side.route);
    let refused: "STALE" | "ERROR" | null = null;
    for (const step of steps) {
      if (typeof step === "string") {
        side.refuse((refused = step));
        continue;
      }
      if ("reload" in step) {
        state = EditorState.create({ doc: step.reload, extensions: EditorState.allowMultipleSelections.of(true) });
        continue;
      }
      const update = state.update(step);
      changed({ before: state.doc, changes: update.changes, after: update.state.doc });
      state = update.state;
      await settle();
      if (refused !== "ERROR") expect(side.file()).toBe(fileText(state.doc, lineBreak));
      refused = null;
    }
    return { kinds: side.sent.map((call) => call.kind), logged };
  }

  test.each([
    ["\n", "typing at the end", (n: number): TransactionSpec => ({ changes: { from: n, insert: "a" } })],
    ["\r\n", "typing at the end", (n: number): TransactionSpec => ({ changes: { from: n, insert: "b" } })],
    ["\r\n", "a new line in the middle", (): TransactionSpec => ({ changes: { from: 250, insert: "\n" } })],
    ["\r\n", "joining two lines", (): TransactionSpec => ({ changes: { from: 99, to: 100 } })],
    ["\r", "two places at once", (): TransactionSpec => ({ changes: [{ from: 5, insert: "1" }, { from: 900, to: 905, insert: "é😀" }] })],
  ])("with %j breaks, %s sends the whole text once, then only the ranges", async (lineBreak, _name, spec) => {
    const text = filler(lineBreak);
    const state = EditorState.create({ doc: text });
    const { kinds } = await edit(text, lineBreak, [spec(state.doc.length), spec(state.doc.length + 1), spec(state.doc.length + 2)]);
    expect(kinds).toEqual(["whole", "range", "range"]);
  });

  test("a change that could pair a surrogate beyond its range sends the whole text", async () => {
    const text = `${filler("\n")}\ud83d`;
    const { kinds } = await edit(text, "\n", [
      { changes: { from: 0, insert: "a" } },
      { changes: { from: text.length + 1, insert: "\ude00" } },
      { changes: { from: 1, insert: "b" } },
    ]);
    expect(kinds).toEqual(["whole", "whole", "range"]);
  });

  test("a change made on another document than the last change left sends the whole text", async () => {
    const text = filler("\n");
    const { kinds } = await edit(text, "\n", [
      { changes: { from: 0, insert: "a" } },
      { reload: `reloaded ${text}` },
      { changes: { from: 0, insert: "b" } },
      { changes: { from: 1, insert: "c" } },
    ]);
    expect(kinds).toEqual(["whole", "whole", "range"]);
  });

  test("after a stale answer the change goes again as a whole text; after a failure the next one does", async () => {
    const typing = (at: number): TransactionSpec => ({ changes: { from: at, insert: "s" } });
    const { kinds, logged } = await edit(filler("\n"), "\n", [
      typing(0), "STALE", typing(1), typing(2), "ERROR", typing(3), typing(4),
    ]);
    expect(kinds).toEqual(["whole", "range", "whole", "range", "range", "whole"]);
    expect(logged.filter((line) => line === "File /w/r/big.txt saved")).toHaveLength(4);
    expect(logged.filter((line) => line === "Error saving file /w/r/big.txt: ERROR")).toHaveLength(1);
  });
});
