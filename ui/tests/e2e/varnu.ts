import { mkdirSync, readFileSync } from "node:fs";
import { join, resolve } from "node:path";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, expect, inject } from "vitest";
import type { Repository } from "../../src/state/records";
import { openBrowser, type Browser } from "./browser";

type Timing = { delay?: number; hold?: boolean };
type Scripted = ({ value: unknown } | { error: unknown }) & Timing;

export interface StubConfig {
  stores?: Record<string, Record<string, unknown>>;
  validToken?: string;
  user?: Record<string, unknown>;
  repositories?: Repository[];
  createdRepository?: Repository;
  projects?: Record<string, unknown>[];
  files?: Record<string, string | null>;
  folders?: string[];
  answers?: Record<string, Scripted[]>;
  setting?: { id?: string; haptic_feedback?: boolean; ssh_key?: string | null };
  debug?: boolean;
  publicKey?: string;
  /** `is_deployable` by repository name; unnamed ones are not deployable. */
  deployable?: Record<string, boolean>;
  deployments?: Record<number, Record<string, unknown>[]>;
  accounts?: { email: string; password: string; token: string }[];
  google?: { token?: Record<string, unknown>; email?: string; status?: unknown };
}

export interface OpenOptions {
  /** Installs a paused clock at this time before the page starts; tests move it on. */
  pausedClockAt?: number;
}

export interface Call {
  cmd: string;
  args: Record<string, unknown>;
}

export interface LogLine {
  level: number;
  message: string;
  location?: string;
}

const STUB_SCRIPT = resolve(import.meta.dirname, "stub-bridge.js");
// The form of each of the stub's answers; a desktop test holds them to the real program's.
const STUB_ANSWERS = readFileSync(resolve(import.meta.dirname, "stub-answers.json"), "utf8");
const SAMPLE_REPOSITORY = (JSON.parse(STUB_ANSWERS) as { answers: { get_list_repositories: Repository[] } }).answers.get_list_repositories[0];
const ARTIFACTS = process.env.VARNU_ARTIFACTS ?? resolve(import.meta.dirname, "../../../tests/artifacts");

/** One Chromium per test file; each test opens its own page with its own stub. */
export function useBrowser(): () => Browser {
  let browser: Browser | undefined;
  beforeAll(async () => {
    browser = await openBrowser(new URL(inject("pageUrl")).origin);
  });
  afterAll(async () => {
    if (browser) expect(browser.foreignRequests).toEqual([]);
    await browser?.close();
  });
  return () => {
    if (!browser) throw new Error("browser not started");
    return browser;
  };
}

export class VarnuPage {
  private constructor(readonly page: Page) {}

  static async open(browser: Browser, config: StubConfig = {}, options: OpenOptions = {}): Promise<VarnuPage> {
    const page = await browser.context.newPage();
    if (options.pausedClockAt !== undefined) {
      // The installed clock runs until paused, and a pause can only go forward: installed a
      // minute early (no page, so no timer, exists yet), the pause never lands in its past.
      await page.clock.install({ time: options.pausedClockAt - 60_000 });
      await page.clock.pauseAt(options.pausedClockAt);
    }
    await page.addInitScript({ content: `window.__stubConfig = ${JSON.stringify(config)};` });
    await page.addInitScript({ content: `window.__stubAnswers = ${STUB_ANSWERS};` });
    await page.addInitScript({ path: STUB_SCRIPT });
    await page.goto(inject("pageUrl"));
    // Every start ends on the Git panel.
    await page.getByRole("tab", { name: "Repos" }).waitFor();
    return new VarnuPage(page);
  }

  calls(): Promise<Call[]> {
    return this.page.evaluate(() => (window as unknown as { __stub: { calls: Call[] } }).__stub.calls);
  }

  /** Calls other than log lines, in the order made. */
  async commands(): Promise<Call[]> {
    return (await this.calls()).filter((call) => call.cmd !== "plugin:log|log");
  }

  /**
   * Resolves once the page has drawn two more frames. React renders what an answer changed before
   * the next frame, so a check that nothing changed is made after this, not after a pause.
   */
  async nextFrames(): Promise<void> {
    await this.page.evaluate(() => new Promise<void>((done) => requestAnimationFrame(() => requestAnimationFrame(() => done()))));
  }

  async callsOf(cmd: string): Promise<Call[]> {
    return (await this.calls()).filter((call) => call.cmd === cmd);
  }

  // Answers the held calls of a command; how many were waiting.
  release(cmd: string): Promise<number> {
    return this.page.evaluate((c) => (window as unknown as { __stub: { release(c: string): number } }).__stub.release(c), cmd);
  }

  logs(): Promise<LogLine[]> {
    return this.page.evaluate(() => (window as unknown as { __stub: { logs: LogLine[] } }).__stub.logs);
  }

  async messages(): Promise<string[]> {
    return (await this.logs()).map((line) => line.message);
  }

  file(path: string): Promise<string | null | undefined> {
    return this.page.evaluate((p) => (window as unknown as { __stub: { files: Map<string, string | null> } }).__stub.files.get(p), path);
  }

  script(cmd: string, ...entries: Scripted[]): Promise<void> {
    return this.page.evaluate(
      ([c, e]) => (window as unknown as { __stub: { script(cmd: string, ...e: Scripted[]): void } }).__stub.script(c as string, ...(e as Scripted[])),
      [cmd, entries] as const,
    );
  }

  /** Sends a shell event to the page's subscribers, as the desktop shell would. */
  emit(event: string, payload: unknown): Promise<void> {
    return this.page.evaluate(
      ([e, p]) => (window as unknown as { __stub: { emit(e: string, p: unknown): void } }).__stub.emit(e as string, p),
      [event, payload] as const,
    );
  }

  stores(): Promise<Record<string, Record<string, unknown>>> {
    return this.page.evaluate(() => (window as unknown as { __stub: { stores: Record<string, Record<string, unknown>> } }).__stub.stores);
  }

  async screenshot(name: string): Promise<void> {
    mkdirSync(ARTIFACTS, { recursive: true });
    await this.page.screenshot({ path: join(ARTIFACTS, `${name}.png`) });
  }

  sidePanel() {
    return this.page.getByRole("complementary", { name: "Side panel" });
  }

  activity(label: string) {
    return this.page.getByRole("navigation", { name: "Activity bar" }).getByRole("button", { name: label, exact: true });
  }

  close(): Promise<void> {
    return this.page.close();
  }
}

export const WORKSPACE = "/home/user/.local/share/com.zentrova.Varnu";

export function repository(name: string, runner = 0, extra: Partial<Repository> = {}): Repository {
  return { ...SAMPLE_REPOSITORY, is_zentrova_project: false, short_name: "1", name, path: `${WORKSPACE}/${name}`, runner, ...extra };
}
