import { nanoid } from "nanoid";
import type { FileEntry } from "./records";

// Page-wide and never pruned: opened files hold ids, and a file may be listed (and so
// registered) many times under different ids.
const registry = new Map<string, FileEntry>();

export function registerFile(id: string, entry: FileEntry): void {
  registry.set(id, entry);
}

export function fileById(id: string): FileEntry | undefined {
  return registry.get(id);
}

export function newFileId(): string {
  return nanoid();
}
