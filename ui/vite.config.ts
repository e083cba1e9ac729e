import { defineConfig } from "vitest/config";
import react from "@vitejs/plugin-react";

// The page ships inside the executable: one module script, one style sheet, the icon font
// and the default file image as files under /assets/, the small file-type pictures inside
// the script. Nothing is fetched from outside the application origin.
export default defineConfig({
  plugins: [react()],
  base: "/",
  build: {
    outDir: "dist",
    emptyOutDir: true,
    assetsInlineLimit: 0,
    modulePreload: { polyfill: false },
    sourcemap: false,
    // One module by design: the bundle is embedded whole, never fetched in pieces.
    chunkSizeWarningLimit: 4096,
  },
  test: {
    include: ["tests/unit/**/*.test.ts"],
    environment: "node",
  },
});
