import { CommitIcon, ExternalLinkIcon, FileIcon, GearIcon, RocketIcon } from "@radix-ui/react-icons";
import { Tooltip } from "@radix-ui/themes";
import type { ComponentType, ReactNode } from "react";
import { openUrl } from "../bridge/shell";
import { TOP_ITEMS, type PanelId } from "./panels";
import { PLATFORM_HOME_URL } from "./platform";

const ICONS: Record<PanelId, ComponentType<{ width?: number; height?: number }>> = {
  "source-control": CommitIcon,
  explorer: FileIcon,
  "run-deploy": RocketIcon,
  settings: GearIcon,
};

function ItemButton(props: { tooltip: string; label: string; active: boolean; onPress(): void; children: ReactNode }) {
  const look = props.active
    ? "border-l-2 border-primary bg-[#1f2937] text-[#60a5fa]"
    : "text-[#6b7280] hover:bg-[#1f2937]/50 hover:text-[#d1d5db]";
  return (
    <Tooltip content={props.tooltip} side="right">
      <button
        type="button"
        aria-label={props.label}
        data-active={props.active}
        onClick={props.onPress}
        className={`flex h-12 w-full cursor-pointer items-center justify-center transition-all duration-200 ${look}`}
      >
        {props.children}
      </button>
    </Tooltip>
  );
}

export function ActivityBar({ active, onSelect }: { active: PanelId; onSelect(id: PanelId): void }) {
  const SettingsIcon = ICONS.settings;
  return (
    <nav
      aria-label="Activity bar"
      className="flex h-full w-12 shrink-0 flex-col border-r border-[#2e323580] bg-[#111827]"
    >
      <div className="flex flex-1 flex-col pb-2">
        {TOP_ITEMS.map((item) => {
          const Icon = ICONS[item.id];
          return (
            <ItemButton
              key={item.id}
              label={item.title}
              tooltip={`${item.title} (${item.shortcut})`}
              active={active === item.id}
              onPress={() => onSelect(item.id)}
            >
              <Icon width={20} height={20} />
            </ItemButton>
          );
        })}
      </div>
      <div className="flex flex-col border-t border-[#37415180]">
        <ItemButton label="Settings" tooltip="Settings" active={active === "settings"} onPress={() => onSelect("settings")}>
          <SettingsIcon width={20} height={20} />
        </ItemButton>
        <ItemButton
          label="Zentrova"
          tooltip="Zentrova"
          active={false}
          onPress={() =>
            openUrl(PLATFORM_HOME_URL).catch(() => {
              // The home page is a convenience; a failure changes nothing.
            })
          }
        >
          <ExternalLinkIcon width={20} height={20} />
        </ItemButton>
      </div>
    </nav>
  );
}
