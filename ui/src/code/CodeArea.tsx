import { useEffect } from "react";
import { NothingSelected } from "../common/Notices";
import { fileById } from "../state/fileRegistry";
import { useOpenedFiles } from "../state/OpenedFilesProvider";
import type { Repository } from "../state/records";
import { Breadcrumbs } from "./Breadcrumbs";
import { CodeEditor } from "./CodeEditor";
import { isImageName } from "./fileViews";
import { ImageView } from "./ImageView";
import { TabBar } from "./TabBar";

export interface CodeAreaProps {
  selectedRepository?: Repository;
  onCodeAreaClicked(): void;
}

function FileView({ id, shown }: { id: string; shown: boolean }) {
  const entry = fileById(id);
  if (!entry) return null;
  // Hidden views stay alive so each editor keeps its text, cursor and undo history. The shown
  // view takes the rest of the area's height, so the editor's own scroller ends at the window's
  // bottom edge and a caret below it never pulls the frame along.
  return (
    <div hidden={!shown} data-view-for={entry.path} className="min-h-0 flex-1">
      {isImageName(entry.name) ? <ImageView path={entry.path} /> : <CodeEditor id={id} />}
    </div>
  );
}

export function CodeArea({ selectedRepository, onCodeAreaClicked }: CodeAreaProps) {
  const { opened, selected } = useOpenedFiles();
  // The editor's modules load while the user looks for a file in the chosen repository, so that
  // opening the first one does not wait for them as well as for its text.
  useEffect(() => {
    if (selectedRepository) import("./editorView").catch(() => {});
  }, [selectedRepository]);
  const selectedEntry = selected === "" ? undefined : fileById(selected);
  return (
    <section id="code-area" className="flex h-full min-w-0 flex-1 cursor-pointer flex-col overflow-clip" onClick={onCodeAreaClicked}>
      <TabBar />
      {selectedRepository &&
        (opened.length === 0 ? (
          <NothingSelected text="No file selected." className="pt-10" />
        ) : (
          <>
            {selectedEntry && <Breadcrumbs path={selectedEntry.path} repositoryName={selectedRepository.name} />}
            {opened.map((id) => (
              <FileView key={id} id={id} shown={id === selected} />
            ))}
          </>
        ))}
    </section>
  );
}
