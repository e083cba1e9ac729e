import { ScrollArea, Separator, Text } from "@radix-ui/themes";
import type { ReactNode } from "react";

/** The window less the title bar, panel header, tabs and padding. */
export const LIST_HEIGHT = "calc(100vh - 160px)";

export function ListHeading({ children }: { children: ReactNode }) {
  return (
    <Text as="div" size="3" weight="bold" className="mb-2 text-[#f3f4f6]">
      {children}
    </Text>
  );
}

export function ListSeparator() {
  return <Separator size="4" className="my-2 bg-[#374151]" />;
}

export function ScrollList({ children, label }: { children: ReactNode; label?: string }) {
  return (
    <ScrollArea type="always" scrollbars="vertical" style={{ height: LIST_HEIGHT }} className="bg-[#030712]">
      <div aria-label={label} className="flex flex-col gap-2 pr-2">
        {children}
      </div>
    </ScrollArea>
  );
}

export function Card({ children }: { children: ReactNode }) {
  return (
    <div className="w-full rounded-[6px] border border-[#374151] bg-[#111827] p-2">
      <div className="flex flex-row items-center gap-2">{children}</div>
    </div>
  );
}
