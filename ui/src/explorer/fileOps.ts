import { invoke } from "../bridge/command";
import { host } from "../bridge/host";
import type { FileChangeCall } from "../code/fileSaver";
import type { FileEntry } from "../state/records";
import { parseListing, registerListing } from "./listing";

function backslashIsSeparator(): boolean {
  return host().os?.family === "windows";
}

/** Lists a folder; fails when the call is refused or the answer is not JSON. */
export async function loadFolder(folderPath: string): Promise<FileEntry[]> {
  const answer = await invoke<unknown>("open_folder", { folderPath });
  return registerListing(parseListing(answer, backslashIsSeparator()));
}

export function loadFileText(filePath: string): Promise<string> {
  return invoke<string>("get_file_content", { filePath });
}

/** Writes a whole file; the back end answers "OK" or "ERROR" and never rejects for a failed write. */
export async function saveFileText(filePath: string, content: string): Promise<void> {
  const answer = await invoke<string>("write_file", { filePath, content });
  if (answer !== "OK") throw "ERROR";
}

/** Writes the whole file that a change of a large file leaves (see `fileSaver`). */
export async function saveFileChange(filePath: string, change: FileChangeCall): Promise<"OK" | "STALE"> {
  const answer = await invoke<string>("write_file_change", { filePath, ...change });
  if (answer === "OK" || answer === "STALE") return answer;
  throw "ERROR";
}
