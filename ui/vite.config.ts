import { defineConfig, type Plugin } from "vitest/config";
import react from "@vitejs/plugin-react";
import postcss from "postcss";

// Radix Themes' style sheet styles every one of its components, and the page parses all of it
// before its first paint. A component's elements carry its class ("rt-SwitchRoot") as a literal
// in the script that renders them, so a rule whose selector names a component class that no
// script of the page holds can never match: it is dropped from the built style sheet.
const COMPONENT_CLASS = /\.(rt-[A-Z][A-Za-z]*)/g;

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
          const kept = rule.selectors.filter((selector) => [...selector.matchAll(COMPONENT_CLASS)].every(([, name]) => rendered.has(name)));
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
// first use, the icon font and the default file image as files under /assets/, the small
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
