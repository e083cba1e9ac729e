import { defineConfig } from "vitest/config";
import react from "@vitejs/plugin-react";

// The page ships inside the executable: the entry module and one style sheet, the modules the
// first screen does not need (the editor, the panels shown later, dialogs) as chunks loaded on
// first use, the icon font and the default file image as files under /assets/, the small
// file-type pictures inside the script. Nothing is fetched from outside the application origin.
export default defineConfig({
  plugins: [react()],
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
