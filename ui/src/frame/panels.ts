export type PanelId = "source-control" | "explorer" | "run-deploy" | "settings";

export interface TopItem {
  id: PanelId;
  title: string;
  shortcut: string;
}

// Shortcuts are only shown in the tooltips; no key binding exists.
export const TOP_ITEMS: readonly TopItem[] = [
  { id: "source-control", title: "Git", shortcut: "⌃⇧G" },
  { id: "explorer", title: "Explorer", shortcut: "⇧⌘E" },
  { id: "run-deploy", title: "Deploy", shortcut: "⇧⌘D" },
];

export const FIRST_PANEL: PanelId = "source-control";

export function panelTitle(id: PanelId): string {
  return TOP_ITEMS.find((item) => item.id === id)?.title ?? "Settings";
}
