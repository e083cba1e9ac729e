import { ensureSyntaxTree, language, syntaxTree } from "@codemirror/language";
import type { EditorState, TransactionSpec } from "@codemirror/state";
import { type EditorView, ViewPlugin, type ViewUpdate } from "@codemirror/view";
import { afterPaint } from "./afterPaint";

/** How long one piece of parsing may hold the page before input and frames get their turn. */
const SLICE_MS = 4;

/** What the reading needs of an editor: its current state, and a way to move it on. */
export interface ParsedEditor {
  readonly state: EditorState;
  dispatch(spec: TransactionSpec): void;
}

function nextTask(): Promise<void> {
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => resolve();
    channel.port2.postMessage(undefined);
  });
}

function nextFrame(): Promise<void> {
  return new Promise((resolve) => afterPaint(resolve));
}

/**
 * Reads the editor's syntax to the end of its document, a few milliseconds at a time between
 * the page's other work (keys and frames first), starting once `start` resolves (by default the
 * next task). Edits made meanwhile are read along with the rest. Reading stops once `wanted` says
 * the editor is gone.
 */
export async function readSyntaxBehind(
  editor: ParsedEditor,
  wanted: () => boolean,
  start: () => Promise<void> = nextTask,
): Promise<void> {
  if (!editor.state.facet(language)) return;
  for (let wait = start; ; wait = nextTask) {
    await wait();
    if (!wanted()) return;
    const { state } = editor;
    const tree = ensureSyntaxTree(state, state.doc.length, SLICE_MS);
    if (tree) {
      // The tree is read into the state's parse; an empty transaction makes the editor carry it.
      if (syntaxTree(state) !== tree) editor.dispatch({});
      return;
    }
  }
}

/**
 * Keeps the editor's syntax read to the end behind the text it shows: the text of a file shows
 * at once, and its syntax follows. Left to itself, the editor parses what an edit or an opening
 * leaves unread in background slices of up to a tenth of a second, which a typist feels as a
 * stall, and every edit past the parsed part parses for a further frame's time: typing at the
 * end of a file of megabytes would stall for seconds after it opens. A tree read to the end
 * keeps each edit's parse to the edited part. Reading starts after the frame that shows the
 * change, so the key that made it is on screen first.
 */
export const syntaxReadBehind = ViewPlugin.fromClass(
  class {
    private reading = false;
    private gone = false;

    constructor(private readonly view: EditorView) {
      this.read();
    }

    update(update: ViewUpdate) {
      if (update.docChanged) this.read();
    }

    destroy() {
      this.gone = true;
    }

    private read() {
      if (this.reading) return;
      this.reading = true;
      void readSyntaxBehind(this.view, () => !this.gone, nextFrame).finally(() => {
        this.reading = false;
      });
    }
  },
);
