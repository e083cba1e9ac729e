import type { Text } from "@codemirror/state";
import { errorText } from "../bridge/errorText";
import * as log from "../bridge/log";
import { fileText } from "./lineBreaks";

export interface SavedFile {
  id: string;
  path: string;
  /** The line break the file is written with. */
  lineBreak: string;
}

export interface SaveRoute {
  /** Writes the whole file; rejects, or resolves to nothing, as `saveFileText` does. */
  write(path: string, text: string): Promise<void>;
  /** Runs work once the frame showing the latest change is on its way (`afterPaint`). */
  later(work: () => void): void;
}

/**
 * The saves of one editor's file: each change is written as the whole text of the file, after
 * the frame that shows it, in the order of the changes. One write is under way at a time; the
 * changes made meanwhile wait as one, since the newest document holds every change before it, and
 * are written together once it is done. So the last change always reaches the disk, and a large
 * file typed into quickly is not written once per key behind the typist. Each change still logs
 * its own lines, the outcome of the write that took it included.
 */
export function fileSaver(file: SavedFile, route: SaveRoute): (doc: Text) => void {
  let writing = false;
  let waiting: { doc: Text; changes: number } | undefined;

  const writeWaiting = () => {
    if (writing || !waiting) return;
    const { doc, changes } = waiting;
    waiting = undefined;
    writing = true;
    const finish = (logOutcome: () => void) => {
      for (let change = 0; change < changes; change++) logOutcome();
      writing = false;
      route.later(writeWaiting);
    };
    route.write(file.path, fileText(doc, file.lineBreak)).then(
      () => finish(() => log.debug(`File ${file.path} saved`)),
      (failure) => finish(() => log.debug(`Error saving file ${file.path}: ${errorText(failure)}`)),
    );
  };

  return (doc) =>
    route.later(() => {
      log.debug(`Document changed. Saving file ${file.id}`);
      log.debug(`Saving file ${file.id}`);
      waiting = { doc, changes: (waiting?.changes ?? 0) + 1 };
      writeWaiting();
    });
}
