import { HighlightStyle, syntaxHighlighting } from "@codemirror/language";
import { EditorView } from "@codemirror/view";
import { tags as t } from "@lezer/highlight";

const text = "#bdbdbd";
const background = "#2e3235";
const cursor = "#a0a4ae";
const selection = "#505d64";
const activeLine = "#545b61";
const gutterText = "#606f7a";
const gutterBorder = "#4f5b66";
const panel = "#202325";
const panelText = "#707d8b";
const accent = "#4ebaaa";
const yellow = "#facf4e";
const red = "#ff5f52";

export const editorTheme = EditorView.theme(
  {
    "&": { color: text, backgroundColor: background },
    ".cm-content": { caretColor: cursor },
    ".cm-cursor, .cm-dropCursor": { borderLeftColor: cursor },
    "&.cm-focused > .cm-scroller > .cm-selectionLayer .cm-selectionBackground, .cm-selectionBackground, .cm-content ::selection":
      { backgroundColor: selection },
    ".cm-activeLine": { backgroundColor: activeLine },
    ".cm-gutters": { backgroundColor: background, color: gutterText, borderRight: `1px solid ${gutterBorder}` },
    ".cm-activeLineGutter": { backgroundColor: activeLine, color: "#fdf6e3" },
    ".cm-searchMatch": { backgroundColor: "transparent", outline: `1px solid ${yellow}` },
    ".cm-searchMatch.cm-searchMatch-selected": { backgroundColor: activeLine },
    ".cm-selectionMatch": { backgroundColor: panel, outline: `1px solid ${accent}` },
    "&.cm-focused .cm-matchingBracket": { color: "#e0e0e0", outline: `1px solid ${accent}` },
    "&.cm-focused .cm-nonmatchingBracket": { color: red },
    ".cm-panels": { backgroundColor: panel, color: panelText },
    ".cm-panels.cm-panels-top": { borderBottom: "2px solid black" },
    ".cm-panels.cm-panels-bottom": { borderTop: "2px solid black" },
    ".cm-foldPlaceholder": { backgroundColor: "transparent", border: "none", color: "#ddd" },
    ".cm-tooltip": { border: "none", backgroundColor: selection },
    ".cm-tooltip .cm-tooltip-arrow:before": { borderTopColor: "transparent", borderBottomColor: "transparent" },
    ".cm-tooltip .cm-tooltip-arrow:after": { borderTopColor: selection, borderBottomColor: selection },
    ".cm-tooltip-autocomplete > ul > li[aria-selected]": { backgroundColor: activeLine, color: panelText },
  },
  { dark: true },
);

export const editorHighlightStyle = HighlightStyle.define([
  { tag: t.keyword, color: "#cf6edf" },
  { tag: [t.name, t.deleted, t.character, t.macroName], color: "#56c8d8" },
  { tag: [t.propertyName], color: yellow },
  { tag: [t.variableName], color: text },
  { tag: [t.function(t.variableName)], color: yellow },
  { tag: [t.labelName], color: "#cf6edf" },
  { tag: [t.color, t.constant(t.name), t.standard(t.name)], color: "#ffad42" },
  { tag: [t.definition(t.name), t.separator], color: "#99d066" },
  { tag: [t.brace], color: "#cf6edf" },
  { tag: [t.annotation], color: "#ffad42" },
  { tag: [t.number, t.changed, t.annotation, t.modifier, t.self, t.namespace], color: "#ffad42" },
  { tag: [t.typeName, t.className], color: "#ffad42" },
  { tag: [t.operator, t.operatorKeyword], color: "#7186f0" },
  { tag: [t.tagName], color: "#ff6e40" },
  { tag: [t.squareBracket], color: "#ff5f52" },
  { tag: [t.angleBracket], color: "#606f7a" },
  { tag: [t.attributeName], color: text },
  { tag: [t.regexp], color: "#ff5f52" },
  { tag: [t.quote], color: "#6abf69" },
  { tag: [t.string], color: "#99d066" },
  { tag: t.link, color: "#56c8d8", textDecoration: "underline", textUnderlinePosition: "under" },
  { tag: [t.url, t.escape, t.special(t.string)], color: "#facf4e" },
  { tag: [t.meta], color: "#707d8b" },
  { tag: [t.comment], color: "#707d8b", fontStyle: "italic" },
  { tag: t.monospace, color: text },
  { tag: t.strong, fontWeight: "bold", color: "#ff5f52" },
  { tag: t.emphasis, fontStyle: "italic", color: "#99d066" },
  { tag: t.strikethrough, textDecoration: "line-through" },
  { tag: t.heading, fontWeight: "bold", color: yellow },
  { tag: t.heading1, fontWeight: "bold", color: yellow },
  { tag: [t.heading2, t.heading3, t.heading4], fontWeight: "bold", color: yellow },
  { tag: [t.heading5, t.heading6], color: yellow },
  { tag: [t.atom, t.bool, t.special(t.variableName)], color: "#56c8d8" },
  { tag: [t.processingInstruction, t.inserted], color: "#ff5f52" },
  { tag: [t.contentSeparator], color: "#56c8d8" },
  { tag: t.invalid, color: "#606f7a", borderBottom: `1px dotted ${red}` },
]);

export const editorHighlighting = syntaxHighlighting(editorHighlightStyle);
