import { ScrollArea, Separator, Text } from "@radix-ui/themes";
import type { ReactNode } from "react";

/**
 * A column that takes the height its panel has left; the list at its foot scrolls within it,
 * whatever sits above, so the last entry is always in reach.
 */
export function ListColumn({ children }: { children: ReactNode }) {
  return <div className="flex min-h-0 flex-1 flex-col">{children}</div>;
}

/** A vertical scroller that fills the rest of its column. */
export function PanelScroll({ children }: { children: ReactNode }) {
  return (
    <ScrollArea type="always" scrollbars="vertical" className="min-h-0 flex-1 bg-[#030712]">
      {children}
    </ScrollArea>
  );
}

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
    <PanelScroll>
      <div aria-label={label} className="flex flex-col gap-2 pr-2">
        {children}
      </div>
    </PanelScroll>
  );
}

export function Card({ children }: { children: ReactNode }) {
  return (
    <div className="w-full rounded-[6px] border border-[#374151] bg-[#111827] p-2">
      <div className="flex flex-row items-center gap-2">{children}</div>
    </div>
  );
}
