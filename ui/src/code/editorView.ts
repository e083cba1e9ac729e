import { EditorState, type Text } from "@codemirror/state";
import { EditorView } from "@codemirror/view";
import { editorExtensions } from "./editorExtensions";

/**
 * The editor and its language modes, loaded apart from the rest of the page: the first screen
 * never shows an editor, so the page starts without parsing it.
 */
export function openEditorView(parent: HTMLElement, text: string, onDocumentChanged: (doc: Text) => void): { destroy(): void } {
  return new EditorView({ parent, state: EditorState.create({ doc: text, extensions: editorExtensions(onDocumentChanged) }) });
}
