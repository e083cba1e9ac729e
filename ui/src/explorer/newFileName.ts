import type { FileEntry } from "../state/records";

/**
 * Whether a typed name may become a new empty file in a folder. The write behind the field
 * replaces a file's content, so a taken name is refused, and so is anything that is not a
 * single plain name: it could reach outside the folder.
 */
export function isAcceptableNewFileName(name: string, siblings: readonly FileEntry[]): boolean {
  if (name === "" || name === "." || name === "..") return false;
  if (name.includes("/") || name.includes("\\")) return false;
  return !siblings.some((sibling) => sibling.name === name);
}
