import { useEffect, useRef } from "react";
import { loadFileText, saveFileChange, saveFileText } from "../explorer/fileOps";
import { fileById } from "../state/fileRegistry";
import { afterPaint } from "./afterPaint";
// Before the editor's modules load: see the module.
import "./parserYield";

/**
 * One editor per opened text file, created once its text has arrived. Every change writes the
 * whole text, with the line breaks the file had; there is no save command. The text of a change
 * is made and sent after the frame that shows the change: for a large file that takes longer than
 * a frame, and typing must not wait for it.
 */
export function CodeEditor({ id }: { id: string }) {
  const area = useRef<HTMLDivElement>(null);

  useEffect(() => {
    const entry = fileById(id);
    if (!entry) return;
    let alive = true;
    let view: { destroy(): void } | undefined;

    Promise.all([loadFileText(entry.path), import("./editorView")]).then(
      ([text, { editorState, fileSaver, firstLineBreak, openEditorView }]) => {
        const file = { id, path: entry.path, lineBreak: firstLineBreak(text) };
        const save = fileSaver(file, { write: saveFileText, writeChange: saveFileChange, later: afterPaint });
        if (!alive || !area.current) return;
        view = openEditorView(area.current, editorState(text, save));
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
