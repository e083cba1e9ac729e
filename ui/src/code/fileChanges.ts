import type { ChangeSet, Text } from "@codemirror/state";

/** One edit of the editor: the document before it, its changes, and the document after. */
export interface DocumentChange {
  before: Text;
  changes: ChangeSet;
  after: Text;
}

/** In the file's text before a change, the UTF-16 units `from` to `to` become `text`. */
export interface ReplacedRange {
  from: number;
  to: number;
  text: string;
}

const LARGEST_OFFSET = 2 ** 31 - 1;

/** Where document position `pos` lies in the file's text, whose line breaks are `lineBreak`. */
function fileOffset(doc: Text, pos: number, lineBreak: string): number {
  return pos + (doc.lineAt(pos).number - 1) * (lineBreak.length - 1);
}

const isHighSurrogate = (unit: number) => unit >= 0xd800 && unit <= 0xdbff;
const isLowSurrogate = (unit: number) => unit >= 0xdc00 && unit <= 0xdfff;

/**
 * The one range of the file's text that a change replaced, covering all its parts, with the
 * text that replaces it (line breaks as the file has them). None when a surrogate at an edge of
 * the range could pair with one beyond it, or the file is too long to count in the program's
 * numbers: the whole text is written then.
 */
export function replacedRange(change: DocumentChange, lineBreak: string): ReplacedRange | null {
  let fromA = -1;
  let toA = 0;
  let fromB = 0;
  let toB = 0;
  change.changes.iterChangedRanges((changedFromA, changedToA, changedFromB, changedToB) => {
    if (fromA < 0) {
      fromA = changedFromA;
      fromB = changedFromB;
    }
    toA = changedToA;
    toB = changedToB;
  });
  if (fromA < 0) return null;
  const { before, after } = change;
  if (before.length + (before.lines - 1) * (lineBreak.length - 1) > LARGEST_OFFSET) return null;
  const text = after.sliceString(fromB, toB, lineBreak);
  const unitBefore = fromA > 0 ? before.sliceString(fromA - 1, fromA).charCodeAt(0) : 0;
  const unitAfter = toA < before.length ? before.sliceString(toA, toA + 1).charCodeAt(0) : 0;
  if (
    isHighSurrogate(unitBefore) ||
    isLowSurrogate(unitAfter) ||
    isLowSurrogate(text.charCodeAt(0)) ||
    isHighSurrogate(text.charCodeAt(text.length - 1))
  ) {
    return null;
  }
  const from = fileOffset(before, fromA, lineBreak);
  const to = fileOffset(before, toA, lineBreak);
  return { from, to, text };
}
