import { invoke } from "./command";

export const SETTINGS_STORE = ".setting.dat";
export const ACCOUNT_STORE = ".account.dat";

// Every access opens its own handle: the shell's store keeps one resource per load and
// writes itself shortly after a change, so the page never saves or closes explicitly.
function openStore(path: string): Promise<number> {
  return invoke<number>("plugin:store|load", { path });
}

/** The stored value, or undefined when the key was never written. */
export async function storeRead<T>(path: string, key: string): Promise<T | undefined> {
  const rid = await openStore(path);
  const [value, exists] = await invoke<[T, boolean]>("plugin:store|get", { rid, key });
  return exists ? value : undefined;
}

export async function storeWrite(path: string, key: string, value: unknown): Promise<void> {
  const rid = await openStore(path);
  await invoke("plugin:store|set", { rid, key, value });
}
