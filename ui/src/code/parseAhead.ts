import { ensureSyntaxTree, language } from "@codemirror/language";
import type { EditorState } from "@codemirror/state";

/** How long one piece of parsing may hold the page before input and frames get their turn. */
const SLICE_MS = 8;
/** How long a file may wait for its parse before the editor shows it with the part read so far. */
const LONGEST_WAIT_MS = 2000;

function nextTask(): Promise<void> {
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => resolve();
    channel.port2.postMessage(undefined);
  });
}

/**
 * `state` with its syntax tree read to the end of the document, a few milliseconds at a time
 * between the page's other work. Left to itself, the editor parses in the background in slices
 * of up to a tenth of a second, a small share of the time, and every edit past the parsed part
 * parses for a further frame's time: typing at the end of a file of megabytes would stall for
 * seconds after it opens. A tree read to the end keeps each edit's parse to the edited part.
 * Parsing stops once `wanted` says the editor is no longer to be shown: a file left while it is
 * parsed would otherwise share the page's time with the next one opened.
 */
export async function parsedToEnd(state: EditorState, wanted: () => boolean = () => true): Promise<EditorState> {
  if (!state.facet(language)) return state;
  const start = performance.now();
  while (!ensureSyntaxTree(state, state.doc.length, SLICE_MS)) {
    if (performance.now() - start > LONGEST_WAIT_MS) break;
    await nextTask();
    if (!wanted()) break;
  }
  // The tree is read into the state's parse; an empty transaction makes the state carry it.
  return state.update({}).state;
}
