import { Cross2Icon, PlusIcon } from "@radix-ui/react-icons";
import { Button, IconButton } from "@radix-ui/themes";
import { useEffect, useRef, useState, type KeyboardEvent } from "react";
import { newFileId, registerFile } from "../state/fileRegistry";
import type { FileEntry } from "../state/records";
import { loadFolder, saveFileText } from "./fileOps";
import { FileTree, nameColour } from "./FileTree";
import { isAcceptableNewFileName } from "./newFileName";

export function FolderNode({ folder }: { folder: FileEntry }) {
  const [children, setChildren] = useState<FileEntry[]>([]);
  const [loaded, setLoaded] = useState(false);
  const [expanded, setExpanded] = useState(false);
  const [creating, setCreating] = useState(false);
  const [name, setName] = useState("");
  const alive = useRef(true);
  useEffect(() => {
    alive.current = true;
    return () => void (alive.current = false);
  }, []);

  const toggle = async () => {
    if (loaded) {
      if (!expanded) setCreating(false);
      setExpanded(!expanded);
      return;
    }
    try {
      const listed = await loadFolder(`${folder.path}/`);
      if (!alive.current) return;
      setChildren(listed);
      setLoaded(true);
      setExpanded(true);
    } catch {
      // The folder stays collapsed; the next press lists it again.
    }
  };

  const createFile = async () => {
    // Refused names make no call at all: an existing file must never be emptied.
    if (!isAcceptableNewFileName(name, children)) return;
    const path = `${folder.path}/${name}`;
    try {
      await saveFileText(path, "");
    } catch {
      return;
    }
    if (!alive.current) return;
    const entry: FileEntry = { id: newFileId(), kind: "file", name, path };
    registerFile(entry.id, entry);
    setChildren((now) => [...now, entry]);
    setCreating(false);
    setName("");
  };

  const onKeyUp = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === "Escape") {
      setCreating(false);
      setName("");
    } else if (event.key === "Enter") {
      void createFile();
    }
  };

  return (
    <div>
      <div className="flex flex-row items-center gap-1">
        <Button
          size="1"
          variant="ghost"
          color="gray"
          className="min-w-0 flex-1 justify-start gap-2 text-left"
          aria-expanded={expanded}
          data-path={folder.path}
          onClick={() => void toggle()}
        >
          <i className={`${expanded ? "ri-folder-open-fill" : "ri-folder-fill"} text-[#eab308]`} aria-hidden="true" />
          <span className={`truncate ${nameColour(folder.name)}`}>{folder.name}</span>
        </Button>
        {expanded && (
          <IconButton
            size="1"
            variant="ghost"
            aria-label={creating ? "Cancel new file" : "New file"}
            className="text-[#e5e7eb] hover:bg-[#37415180] hover:text-[#fde047]"
            onClick={() => setCreating(!creating)}
          >
            {creating ? <Cross2Icon /> : <PlusIcon />}
          </IconButton>
        )}
      </div>
      {expanded && creating && (
        <div className="flex flex-row items-center gap-2 pl-4 pt-1">
          <i className="ri-file-edit-line text-[#d1d5db]" aria-hidden="true" />
          <input
            autoFocus
            aria-label="New file name"
            placeholder="Name..."
            value={name}
            onChange={(event) => setName(event.target.value)}
            onKeyUp={onKeyUp}
            className="min-w-0 flex-1 rounded border border-[#4b5563] bg-[#1f2937] px-2 py-1 text-[12px] text-[#f3f4f6] outline-none focus:border-[#3b82f6]"
          />
        </div>
      )}
      {expanded && (
        <div className="ml-2 mt-1 border-l border-[#374151] pl-4">
          <FileTree entries={children} />
        </div>
      )}
    </div>
  );
}
