import { EditorState } from "@codemirror/state";
import { EditorView } from "@codemirror/view";
import { editorExtensions } from "./editorExtensions";
import type { DocumentChange } from "./fileChanges";

// The editor, its language modes and the saving of its file, loaded apart from the rest of the
// page: the first screen never shows an editor, so the page starts without parsing them.

export { fileSaver } from "./fileSaver";
export { firstLineBreak } from "./lineBreaks";

export function editorState(text: string, onDocumentChanged: (change: DocumentChange) => void): EditorState {
  return EditorState.create({ doc: text, extensions: editorExtensions(onDocumentChanged) });
}

export function openEditorView(parent: HTMLElement, state: EditorState): { destroy(): void } {
  return new EditorView({ parent, state });
}
