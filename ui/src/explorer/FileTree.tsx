import { Button } from "@radix-ui/themes";
import { fileById } from "../state/fileRegistry";
import { useOpenedFiles } from "../state/OpenedFilesProvider";
import type { FileEntry } from "../state/records";
import { FileIcon } from "./FileIcon";
import { FolderNode } from "./FolderNode";
import { sortEntries } from "./listing";

export const nameColour = (name: string) => (name.startsWith(".") ? "text-[#4b5563]" : "text-[#d1d5db]");

export interface FileTreeProps {
  entries: readonly FileEntry[];
  /** Given at the top level only: reports a file opened there. */
  onTopLevelFileOpened?(entry: FileEntry): void;
}

export function FileTree({ entries, onTopLevelFileOpened }: FileTreeProps) {
  const { selected, opened, setSelect, addOpenedFile } = useOpenedFiles();

  const open = (entry: FileEntry) => {
    const already = opened.find((id) => fileById(id)?.path === entry.path);
    if (already !== undefined) {
      setSelect(already);
    } else {
      setSelect(entry.id);
      addOpenedFile(entry.id);
    }
    onTopLevelFileOpened?.(entry);
  };

  return (
    <ul className="m-0 flex list-none flex-col gap-1 p-0">
      {sortEntries(entries).map((entry) => (
        <li key={entry.id}>
          {entry.kind === "directory" ? (
            <FolderNode folder={entry} />
          ) : (
            <Button
              size="1"
              variant={entry.id === selected ? "soft" : "ghost"}
              color={entry.id === selected ? "blue" : "gray"}
              className="w-full justify-start gap-2 text-left"
              data-path={entry.path}
              onClick={() => open(entry)}
            >
              <FileIcon name={entry.name} width={16} />
              <span className={`truncate ${nameColour(entry.name)}`}>{entry.name}</span>
            </Button>
          )}
        </li>
      ))}
    </ul>
  );
}
