import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { chromium, type BrowserContext, type Page } from "playwright-core";

const CHROMIUM_FLAGS = [
  "--no-sandbox",
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
];

export interface Browser {
  context: BrowserContext;
  page: Page;
  /** Requests that left the page's own origin (fonts, icons or images fetched from elsewhere). */
  foreignRequests: string[];
  close(): Promise<void>;
}

/** Debian's Chromium, headless, with a fresh profile folder that is removed afterwards. */
export async function openBrowser(pageOrigin: string): Promise<Browser> {
  const profile = mkdtempSync(join(tmpdir(), "varnu-chromium-"));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: "/usr/bin/chromium",
    headless: true,
    args: CHROMIUM_FLAGS,
    viewport: { width: 1280, height: 800 },
  });
  const foreignRequests: string[] = [];
  context.on("request", (request) => {
    const url = request.url();
    // asset: is the shell's own local-file scheme, served from the workspace.
    const local = [pageOrigin, "data:", "blob:", "asset:"].some((prefix) => url.startsWith(prefix));
    if (!local) {
      foreignRequests.push(url);
    }
  });
  const page = context.pages()[0] ?? (await context.newPage());
  return {
    context,
    page,
    foreignRequests,
    close: async () => {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}
