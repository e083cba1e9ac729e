import { defineConfig, type Plugin } from "vitest/config";
import react from "@vitejs/plugin-react";
import postcss, { list } from "postcss";

// Radix Themes' style sheet styles every one of its components, and the page parses all of it
// before its first paint. A component's elements carry its class ("rt-SwitchRoot") as a literal
// in the script that renders them, so a selector that needs an element of a component class no
// script of the page holds can never match: it is dropped from the built style sheet.
const COMPONENT_CLASS = /\.(rt-[A-Z][A-Za-z]*)/g;
// Pseudo-classes that match only where one selector of their list does. Under any other
// (":not(.rt-CalloutIcon)") a component class is no element the selector needs.
const LIST_PSEUDO_CLASS = /:(is|where|has|matches|-webkit-any)$/;

// Where the parenthesis opened at `open` closes; quoted text is skipped.
function closingParenthesis(text: string, open: number): number {
  let depth = 0;
  for (let i = open; i < text.length; i++) {
    const c = text[i];
    if (c === "\\") i++;
    else if (c === '"' || c === "'") i = Math.max(i, text.indexOf(c, i + 1));
    else if (c === "(") depth++;
    else if (c === ")" && --depth === 0) return i;
  }
  return text.length;
}

// Whether `selector` matches only where an element of an unrendered component class is: a class
// it names outside parentheses, or one that every selector of an :is(), :where() or :has() list
// needs.
function needsUnrendered(selector: string, rendered: Set<string>): boolean {
  let outside = "";
  for (let i = 0; i < selector.length; i++) {
    if (selector[i] !== "(" || selector[i - 1] === "\\") {
      outside += selector[i];
      continue;
    }
    const close = closingParenthesis(selector, i);
    const inner = list.comma(selector.slice(i + 1, close));
    if (LIST_PSEUDO_CLASS.test(outside) && inner.every((one) => needsUnrendered(one, rendered))) return true;
    outside += " ";
    i = close;
  }
  return [...outside.matchAll(COMPONENT_CLASS)].some(([, name]) => !rendered.has(name));
}

function dropUnrenderedComponentStyles(): Plugin {
  return {
    name: "drop-unrendered-component-styles",
    apply: "build",
    generateBundle(_options, bundle) {
      const rendered = new Set<string>();
      for (const file of Object.values(bundle)) {
        if (file.type !== "chunk") continue;
        for (const [name] of file.code.matchAll(/rt-[A-Z][A-Za-z]*/g)) rendered.add(name);
      }
      for (const file of Object.values(bundle)) {
        if (file.type !== "asset" || !file.fileName.endsWith(".css")) continue;
        const root = postcss.parse(String(file.source));
        root.walkRules((rule) => {
          const kept = rule.selectors.filter((selector) => !needsUnrendered(selector, rendered));
          if (kept.length === 0) rule.remove();
          else if (kept.length < rule.selectors.length) rule.selectors = kept;
        });
        root.walkAtRules((atRule) => {
          if (atRule.nodes?.length === 0) atRule.remove();
        });
        file.source = root.toString();
      }
    },
  };
}

// The page ships inside the executable: the entry module and one style sheet, the modules the
// first screen does not need (the editor, the panels shown later, dialogs) as chunks loaded on
// first use, the icon glyphs and the default file image as files under /assets/, the small
// file-type pictures inside the script. Nothing is fetched from outside the application origin.
export default defineConfig({
  plugins: [react(), dropUnrenderedComponentStyles()],
  base: "/",
  build: {
    outDir: "dist",
    emptyOutDir: true,
    assetsInlineLimit: 0,
    modulePreload: { polyfill: false },
    sourcemap: false,
    // The editor's chunk carries every language mode and is larger than Vite's default warning.
    chunkSizeWarningLimit: 4096,
  },
  test: {
    include: ["tests/unit/**/*.test.ts"],
    environment: "node",
  },
});
