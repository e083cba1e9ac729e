import { css } from "@codemirror/lang-css";
import { go } from "@codemirror/lang-go";
import { html } from "@codemirror/lang-html";
import { javascript } from "@codemirror/lang-javascript";
import { json } from "@codemirror/lang-json";
import { markdown } from "@codemirror/lang-markdown";
import { php } from "@codemirror/lang-php";
import { python } from "@codemirror/lang-python";
import { rust } from "@codemirror/lang-rust";
import { sql } from "@codemirror/lang-sql";
import type { Extension } from "@codemirror/state";
import { EditorView } from "@codemirror/view";
import { basicSetup } from "codemirror";
import { editorHighlighting, editorTheme } from "./editorTheme";
import type { DocumentChange } from "./fileChanges";
import { syntaxReadBehind } from "./parseAhead";

/**
 * Every language is given to every file, JavaScript first: the first one is the document's
 * language, so each file is read as plain JavaScript and the others act only inside
 * documents of their own language.
 */
export function languageSupports(): Extension[] {
  return [javascript(), markdown(), html(), css(), json(), rust(), go(), php(), python(), php(), sql()];
}

/** `onDocumentChanged` gets each change of the document; it turns it into text when it needs to. */
export function editorExtensions(onDocumentChanged: (change: DocumentChange) => void): Extension[] {
  return [
    basicSetup,
    ...languageSupports(),
    editorTheme,
    editorHighlighting,
    syntaxReadBehind,
    EditorView.updateListener.of((update) => {
      if (update.docChanged) {
        onDocumentChanged({ before: update.startState.doc, changes: update.changes, after: update.state.doc });
      }
    }),
  ];
}
