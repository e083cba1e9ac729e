import { defineConfig, type Plugin } from "vitest/config";
import react from "@vitejs/plugin-react";
import { PurgeCSS } from "purgecss";

// Radix Themes' style sheet styles every one of its components, and the page parses all of it
// before its first paint. A component's elements carry its class ("rt-SwitchRoot") as a literal
// in the script that renders them, so a selector that needs an element of a component class no
// script of the page holds can never match: PurgeCSS drops it from the built style sheet (and an
// alternative of an :is() or :where() list that needs one). Every other part of a selector
// (element, attribute, utility class, the kit's "rt-r-size-2" built at run time) is kept.
const COMPONENT_CLASS = /rt-[A-Z][A-Za-z]*/g;
const NOT_A_COMPONENT_CLASS = /^(?!rt-[A-Z])/;

function dropUnrenderedComponentStyles(): Plugin {
  return {
    name: "drop-unrendered-component-styles",
    apply: "build",
    async generateBundle(_options, bundle) {
      const scripts = Object.values(bundle).flatMap((file) =>
        file.type === "chunk" ? [{ raw: file.code, extension: "js" }] : [],
      );
      for (const file of Object.values(bundle)) {
        if (file.type !== "asset" || !file.fileName.endsWith(".css")) continue;
        const [purged] = await new PurgeCSS().purge({
          content: scripts,
          css: [{ raw: String(file.source) }],
          defaultExtractor: (content) => content.match(COMPONENT_CLASS) ?? [],
          safelist: { standard: [NOT_A_COMPONENT_CLASS] },
        });
        file.source = purged.css;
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
