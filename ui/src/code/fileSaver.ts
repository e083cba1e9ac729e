import { errorText } from "../bridge/errorText";
import * as log from "../bridge/log";
import { type DocumentChange, replacedRange } from "./fileChanges";
import { fileText } from "./lineBreaks";

export interface SavedFile {
  id: string;
  path: string;
  /** The line break the file is written with. */
  lineBreak: string;
}

/**
 * A change of a large file as the program applies it: in the text that change `step - 1` of the
 * draft left, `from` to `to` become `text`; step 0 starts the draft with the whole text.
 */
export interface FileChangeCall {
  draft: string;
  step: number;
  from: number;
  to: number;
  text: string;
}

export interface SaveRoute {
  /** Writes the whole file; rejects, or resolves to nothing, as `saveFileText` does. */
  write(path: string, text: string): Promise<void>;
  /** Writes the whole file that a change leaves; "STALE" when the program cannot apply it. */
  writeChange(path: string, change: FileChangeCall): Promise<"OK" | "STALE">;
  /** Runs work once the frame showing the latest change is on its way (`afterPaint`). */
  later(work: () => void): void;
}

/**
 * From this length on, a change travels as the range it replaced: joining and sending a text of
 * megabytes for every key would take longer than the keys take to come.
 */
export const CHANGES_FROM_LENGTH = 65536;

function newDraftName(): string {
  const bytes = crypto.getRandomValues(new Uint8Array(16));
  return Array.from(bytes, (byte) => byte.toString(16).padStart(2, "0")).join("");
}

/**
 * The saves of one editor's file: each change is written as the whole text of the file, after
 * the frame that shows it, in the order of the changes. One write is under way at a time, so a
 * write never overtakes the one before it whichever way the bridge carries it; every change gets
 * a write of its own, with the document as that change left it, and logs its own lines. A large
 * file's change sends only what it replaced, which the program applies to the text the change
 * before it left; the first change, and any after one the program could not apply or write,
 * sends the whole text.
 */
export function fileSaver(file: SavedFile, route: SaveRoute): (change: DocumentChange) => void {
  let writing = false;
  const waiting: DocumentChange[] = [];
  let draft: { name: string; step: number } | null = null;
  // The document the change before left: a change made on any other gets the whole text.
  let previous: DocumentChange["after"] | null = null;

  const writeWhole = async (change: DocumentChange) => {
    const text = fileText(change.after, file.lineBreak);
    if (change.after.length < CHANGES_FROM_LENGTH) {
      draft = null;
      return route.write(file.path, text);
    }
    const started = { name: newDraftName(), step: 0 };
    const answer = await route.writeChange(file.path, { draft: started.name, step: 0, from: 0, to: 0, text });
    if (answer !== "OK") throw "ERROR";
    draft = started;
  };

  const write = async (change: DocumentChange) => {
    const follows = change.before === previous;
    previous = change.after;
    const range =
      draft && follows && change.after.length >= CHANGES_FROM_LENGTH ? replacedRange(change, file.lineBreak) : null;
    if (draft && range) {
      const step = draft.step + 1;
      const answer = await route.writeChange(file.path, { draft: draft.name, step, ...range });
      if (answer === "OK") {
        draft.step = step;
        return;
      }
    }
    return writeWhole(change);
  };

  const writeNext = () => {
    if (writing) return;
    const change = waiting.shift();
    if (!change) return;
    writing = true;
    const finish = (line: string) => {
      log.debug(line);
      writing = false;
      writeNext();
    };
    write(change).then(
      () => finish(`File ${file.path} saved`),
      (failure) => {
        draft = null;
        finish(`Error saving file ${file.path}: ${errorText(failure)}`);
      },
    );
  };

  return (change) =>
    route.later(() => {
      log.debug(`Document changed. Saving file ${file.id}`);
      log.debug(`Saving file ${file.id}`);
      waiting.push(change);
      writeNext();
    });
}
