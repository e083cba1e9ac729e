/** The object the desktop shell injects at document start (the page's only door to the shell). */
export interface VarnuHost {
  invoke(cmd: string, args?: Record<string, unknown>): Promise<unknown>;
  transformCallback(fn: (payload: unknown) => void, once?: boolean): number;
  unregisterCallback(id: number): void;
  convertFileSrc(path: string): string;
  /** Facts about the system the shell runs on. */
  os?: { family?: string };
}

declare global {
  interface Window {
    __varnu?: VarnuHost;
  }
}

export function host(): VarnuHost {
  const bridge = window.__varnu;
  if (!bridge) throw new Error("The desktop bridge is missing");
  return bridge;
}
