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
 * the frame that shows it, in the order of the changes. One write is under way at a time, so a
 * write never overtakes the one before it whichever way the bridge carries it; every change gets
 * a write of its own, with the document as that change left it, and logs its own lines.
 */
export function fileSaver(file: SavedFile, route: SaveRoute): (doc: Text) => void {
  let writing = false;
  const waiting: Text[] = [];

  const writeNext = () => {
    if (writing) return;
    const doc = waiting.shift();
    if (!doc) return;
    writing = true;
    const finish = (line: string) => {
      log.debug(line);
      writing = false;
      writeNext();
    };
    route.write(file.path, fileText(doc, file.lineBreak)).then(
      () => finish(`File ${file.path} saved`),
      (failure) => finish(`Error saving file ${file.path}: ${errorText(failure)}`),
    );
  };

  return (doc) =>
    route.later(() => {
      log.debug(`Document changed. Saving file ${file.id}`);
      log.debug(`Saving file ${file.id}`);
      waiting.push(doc);
      writeNext();
    });
}
