import { newFileId, registerFile } from "../state/fileRegistry";
import type { FileEntry } from "../state/records";

interface ListedElement {
  name?: unknown;
  kind?: unknown;
  path?: unknown;
}

/**
 * Reads an `open_folder` answer: first as JSON, then each path is normalised to "/"
 * separators. Reading first keeps names with quotes or backslashes intact; on Linux a
 * backslash is part of a name, so only Windows paths have theirs turned into "/".
 */
export function parseListing(answer: unknown, backslashIsSeparator: boolean): Omit<FileEntry, "id">[] {
  const parsed: unknown = typeof answer === "string" ? JSON.parse(answer) : answer;
  if (!Array.isArray(parsed)) return [];
  return parsed
    .filter((element): element is ListedElement => typeof element === "object" && element !== null)
    .map((element) => ({
      name: String(element.name ?? ""),
      kind: String(element.kind ?? ""),
      path: normalisePath(String(element.path ?? ""), backslashIsSeparator),
    }));
}

export function normalisePath(path: string, backslashIsSeparator: boolean): string {
  const slashed = backslashIsSeparator ? path.replaceAll("\\", "/") : path;
  return slashed.replaceAll("//", "/");
}

/** Gives each listed element a fresh id in the registry; folders first, each group in answer order. */
export function registerListing(elements: Omit<FileEntry, "id">[]): FileEntry[] {
  const entries = elements.map((element) => {
    const entry = { ...element, id: newFileId() };
    registerFile(entry.id, entry);
    return entry;
  });
  return [...entries.filter((entry) => entry.kind !== "file"), ...entries.filter((entry) => entry.kind === "file")];
}

/** Directories before everything else; within each group the locale's text order. */
export function sortEntries(entries: readonly FileEntry[]): FileEntry[] {
  const isDirectory = (entry: FileEntry) => (entry.kind === "directory" ? 0 : 1);
  return [...entries].sort((a, b) => isDirectory(a) - isDirectory(b) || a.name.localeCompare(b.name));
}
