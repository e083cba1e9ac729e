import type { FileEntry } from "./records";

export interface OpenedFiles {
  selected: string;
  opened: string[];
}

export const NO_OPENED_FILES: OpenedFiles = { selected: "", opened: [] };

type Lookup = (id: string) => FileEntry | undefined;

/** The opened id that stands for the same path as `id` (itself included), if any. */
export function openedIdForPath(state: OpenedFiles, id: string, lookup: Lookup): string | undefined {
  const path = lookup(id)?.path;
  if (path === undefined) return state.opened.find((opened) => opened === id);
  return state.opened.find((opened) => opened === id || lookup(opened)?.path === path);
}

/** Opens a file once: a second id for an open path selects the tab already open. */
export function addOpened(state: OpenedFiles, id: string, lookup: Lookup): OpenedFiles {
  const existing = openedIdForPath(state, id, lookup);
  if (existing !== undefined) return { ...state, selected: existing };
  return { ...state, opened: [...state.opened, id] };
}

/** Closes a file; the selection stays as it was, also on the closed id. */
export function removeOpened(state: OpenedFiles, id: string): OpenedFiles {
  return { ...state, opened: state.opened.filter((opened) => opened !== id) };
}
