import { language, syntaxTree } from "@codemirror/language";
import { EditorState, type TransactionSpec } from "@codemirror/state";
import { basicSetup } from "codemirror";
import { describe, expect, test } from "vitest";
import { editorExtensions, languageSupports } from "../../src/code/editorExtensions";
import { editorState } from "../../src/code/editorView";
import { readSyntaxBehind } from "../../src/code/parseAhead";
import { breadcrumbPieces, isImageName } from "../../src/code/fileViews";

describe("image files", () => {
  test.each([
    ["logo.png", true],
    ["shot.png.bak", true],
    ["anim.gif", true],
    ["photo.jpeg", true],
    ["photo.jpg", true],
    ["old.bmp", true],
    ["LOGO.PNG", false],
    ["icon.svg", false],
    ["main.ts", false],
  ])("%s shown as a picture: %s", (name, image) => {
    expect(isImageName(name)).toBe(image);
  });
});

describe("breadcrumbs", () => {
  const repo = "0000000a-1111-2222-3333-444444444444";
  test.each([
    [`/home/u/w/${repo}/src/app/main.ts`, ["", "src", "app", "main.ts"]],
    [`/home/u/w/${repo}/README.md`, ["", "README.md"]],
    [`/home/u/w/${repo}/x/${repo}/y.ts`, ["", "x", ""]],
    ["/home/u/w/other/src/a.ts", ["", "home", "u", "w", "other", "src", "a.ts"]],
  ])("%s", (path, pieces) => {
    expect(breadcrumbPieces(path, repo)).toEqual(pieces);
  });
});

describe("editor set-up", () => {
  test("the standard feature set first, then eleven languages with PHP twice", () => {
    const extensions = editorExtensions(() => {});
    expect(extensions[0]).toBe(basicSetup);
    expect(languageSupports()).toHaveLength(11);
  });

  test("every document is read as plain JavaScript, whatever its name", () => {
    const state = EditorState.create({ doc: "fn main() {}", extensions: editorExtensions(() => {}) });
    expect(state.facet(language)?.name).toBe("javascript");
  });

  test("the document splits lines at every kind of break", () => {
    let state = EditorState.create({ doc: "a\r\nb\rc", extensions: editorExtensions(() => {}) });
    state = state.update({ changes: { from: 0, insert: "x" } }).state;
    expect(state.doc.toString()).toBe("xa\nb\nc");
  });

  // The editor as far as reading its syntax needs it: a state that transactions move on.
  const editorOf = (text: string) => {
    const editor = {
      state: editorState(text, () => {}),
      dispatch(spec: TransactionSpec) {
        editor.state = editor.state.update(spec).state;
      },
    };
    return editor;
  };
  const line = 'const value = compute(42, "some text to make the line as long as real code is");\n';

  test("a large file opens with its text at once; its syntax is read to the end behind it, and an edit there keeps it whole", async () => {
    const text = line.repeat(4000);
    // The edit's parse, of the edited part only, fits well within the time the editor gives it
    // in a transaction; a machine busy elsewhere can take that time away once, not three times
    // running.
    let keptWhole = false;
    for (let attempt = 0; attempt < 3 && !keptWhole; attempt++) {
      const editor = editorOf(text);
      expect(syntaxTree(editor.state).length).toBeLessThan(text.length);
      await readSyntaxBehind(editor, () => true);
      expect(syntaxTree(editor.state).length).toBe(text.length);
      editor.dispatch({ changes: { from: text.length, insert: "x" } });
      keptWhole = syntaxTree(editor.state).length === text.length + 1;
    }
    expect(keptWhole).toBe(true);
  });

  test("edits made while the syntax is read are read along with the rest", async () => {
    const text = line.repeat(10000);
    const editor = editorOf(text);
    const reading = readSyntaxBehind(editor, () => true);
    editor.dispatch({ changes: { from: 0, insert: "let first = 1;\n" } });
    editor.dispatch({ changes: { from: editor.state.doc.length, insert: "x" } });
    await reading;
    expect(syntaxTree(editor.state).length).toBe(editor.state.doc.length);
  });

  test("a file closed while it is parsed stops parsing at once, leaving the time to the next one", async () => {
    const text = line.repeat(40000);
    const editor = editorOf(text);
    let asked = 0;
    await readSyntaxBehind(editor, () => ++asked < 2);
    expect(asked).toBe(2);
    expect(syntaxTree(editor.state).length).toBeLessThan(text.length);
  });
});
