import { useRef, type WheelEvent } from "react";
import { FileIcon } from "../explorer/FileIcon";
import { fileById } from "../state/fileRegistry";
import { useOpenedFiles } from "../state/OpenedFilesProvider";

export function TabBar() {
  const { opened, selected, setSelect, delOpenedFile } = useOpenedFiles();
  const bar = useRef<HTMLDivElement>(null);

  // A vertical wheel turn scrolls the tabs sideways.
  const onWheel = (event: WheelEvent<HTMLDivElement>) => {
    if (event.deltaY === 0) return;
    bar.current?.scrollBy({ left: event.deltaY, behavior: "smooth" });
  };

  return (
    <div
      ref={bar}
      role="tablist"
      aria-label="Opened files"
      onWheel={onWheel}
      className="flex w-full shrink-0 flex-row divide-x divide-[#292524] overflow-x-auto border-b border-[#292524]"
    >
      {opened.map((id) => {
        const name = fileById(id)?.name ?? "";
        const isSelected = id === selected;
        return (
          <div
            key={id}
            role="tab"
            aria-label={name}
            aria-selected={isSelected}
            onClick={() => setSelect(id)}
            className={`flex shrink-0 flex-row items-center gap-2 px-3 py-1.5 text-sm text-[#6b7280] hover:text-[#9ca3af] ${isSelected ? "" : "bg-[#1a1d21]"}`}
          >
            <FileIcon name={name} width={12} />
            <span>{name}</span>
            <i
              role="button"
              aria-label={`Close ${name}`}
              className="ri-close-line hover:text-[#f87171]"
              onClick={(event) => {
                event.stopPropagation();
                delOpenedFile(id);
              }}
            />
          </div>
        );
      })}
    </div>
  );
}
