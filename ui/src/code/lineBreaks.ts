import type { Text } from "@codemirror/state";

/**
 * The line break a file is saved with: the first one it holds ("\r\n", "\r" or "\n"), so that an
 * edit rewrites only the lines it touched; "\n" for a file of one line. The editor splits lines at
 * every kind of break, so a file that mixes them is saved with its first kind throughout.
 */
export function firstLineBreak(text: string): string {
  const at = text.search(/[\r\n]/);
  if (at < 0) return "\n";
  if (text[at] === "\n") return "\n";
  return text[at + 1] === "\n" ? "\r\n" : "\r";
}

/** The whole document as the text of its file, its lines joined with `lineBreak`. */
export function fileText(doc: Text, lineBreak: string): string {
  return doc.sliceString(0, doc.length, lineBreak);
}
