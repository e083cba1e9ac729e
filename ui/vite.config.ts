import { defineConfig } from "vitest/config";
import react from "@vitejs/plugin-react";

// The page ships inside the executable: one module script, one style sheet, and every
// font or image as its own file under /assets/ (nothing inlined, nothing fetched remotely).
export default defineConfig({
  plugins: [react()],
  base: "/",
  build: {
    outDir: "dist",
    emptyOutDir: true,
    assetsInlineLimit: 0,
    modulePreload: { polyfill: false },
    sourcemap: false,
  },
  test: {
    include: ["tests/unit/**/*.test.ts"],
    environment: "node",
  },
});
