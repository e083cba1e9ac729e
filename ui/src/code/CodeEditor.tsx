import type { Text } from "@codemirror/state";
import { useEffect, useRef } from "react";
import { errorText } from "../bridge/errorText";
import * as log from "../bridge/log";
import { loadFileText, saveFileText } from "../explorer/fileOps";
import { fileById } from "../state/fileRegistry";
import { afterPaint } from "./afterPaint";

/**
 * One editor per opened text file, created once its text has arrived. Every change writes the
 * whole text at once (lines joined with "\n"); there is no save command. The text of a change is
 * made and sent after the frame that shows the change: for a large file that takes longer than a
 * frame, and typing must not wait for it. Saves still go one per change, in order.
 */
export function CodeEditor({ id }: { id: string }) {
  const area = useRef<HTMLDivElement>(null);

  useEffect(() => {
    const entry = fileById(id);
    if (!entry) return;
    let alive = true;
    let view: { destroy(): void } | undefined;

    const save = (doc: Text) =>
      afterPaint(() => {
        log.debug(`Document changed. Saving file ${id}`);
        log.debug(`Saving file ${id}`);
        saveFileText(entry.path, doc.toString()).then(
          () => log.debug(`File ${entry.path} saved`),
          (failure) => log.debug(`Error saving file ${entry.path}: ${errorText(failure)}`),
        );
      });

    Promise.all([loadFileText(entry.path), import("./editorView")]).then(
      async ([text, { editorState, openEditorView }]) => {
        const state = await editorState(text, save, () => alive);
        if (!alive || !area.current) return;
        view = openEditorView(area.current, state);
      },
      () => {
        // An unreadable file gets no editor, so nothing is ever written to it.
      },
    );
    return () => {
      alive = false;
      view?.destroy();
    };
  }, [id]);

  return <div ref={area} className="h-full w-full overflow-y-auto" data-editor-for={id} />;
}
