import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { build } from "vite";
import type { TestProject } from "vitest/node";
import { startStaticServer } from "./static-server";

declare module "vitest" {
  export interface ProvidedContext {
    pageUrl: string;
  }
}

// Builds the page exactly as the release does, into a private folder, so a concurrent
// `npm run build` of ui/dist never races with the browser suites.
export default async function setup(project: TestProject) {
  const root = resolve(import.meta.dirname, "../..");
  const outDir = mkdtempSync(join(tmpdir(), "varnu-ui-dist-"));
  await build({ root, logLevel: "warn", build: { outDir, emptyOutDir: true } });
  const server = await startStaticServer(outDir);
  project.provide("pageUrl", `${server.origin}/index.html`);
  return async () => {
    await server.close();
    rmSync(outDir, { recursive: true, force: true });
  };
}
