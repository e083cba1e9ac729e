import { invoke } from "./command";
import { host } from "./host";

export function appVersion(): Promise<string> {
  return invoke<string>("plugin:app|version");
}

export function openUrl(url: string): Promise<void> {
  return invoke("plugin:opener|open_url", { url });
}

export function clipboardWriteText(text: string): Promise<void> {
  return invoke("plugin:clipboard-manager|write_text", { text });
}

/** A URL the web view can load for a file of the application data folder. */
export function localFileUrl(path: string): string {
  return host().convertFileSrc(path);
}

export interface BridgeEvent<T> {
  event: string;
  id: number;
  payload: T;
}

/** Subscribes to a shell event; the returned function ends the subscription. */
export async function listen<T>(event: string, handler: (event: BridgeEvent<T>) => void): Promise<() => Promise<void>> {
  const bridge = host();
  const callbackId = bridge.transformCallback((payload) => handler(payload as BridgeEvent<T>));
  try {
    const eventId = await invoke<number>("plugin:event|listen", {
      event,
      target: { kind: "Any" },
      handler: callbackId,
    });
    return async () => {
      bridge.unregisterCallback(callbackId);
      await invoke("plugin:event|unlisten", { event, eventId });
    };
  } catch (failure) {
    bridge.unregisterCallback(callbackId);
    throw failure;
  }
}
