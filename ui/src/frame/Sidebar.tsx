import { ChevronLeftIcon } from "@radix-ui/react-icons";
import { IconButton, Tooltip } from "@radix-ui/themes";
import { useCallback, useEffect, useRef, useState } from "react";
import { errorText } from "../bridge/errorText";
import * as log from "../bridge/log";
import { lazyComponent } from "../common/lazyComponent";
import { GitPanel } from "../git/GitPanel";
import { useAccount } from "../state/AccountProvider";
import { useEnvironment } from "../state/EnvironmentProvider";
import type { FileEntry, Project, Repository } from "../state/records";
import { ActivityBar } from "./ActivityBar";
import { getProjectFromRepo } from "./linkedProject";
import { FIRST_PANEL, panelTitle, type PanelId } from "./panels";

// The Git panel is the first one shown; the others load when first chosen.
const ExplorerPanel = lazyComponent(() => import("../explorer/ExplorerPanel").then((module) => module.ExplorerPanel));
const DeployPanel = lazyComponent(() => import("../deploy/DeployPanel").then((module) => module.DeployPanel));
const SettingsPanel = lazyComponent(() => import("../settings/SettingsPanel").then((module) => module.SettingsPanel));

export interface SidebarProps {
  expanded: boolean;
  setExpanded(update: (expanded: boolean) => boolean): void;
  onRepositoryChosen(repository: Repository): void;
}

/** Activity bar and side panel; its state starts afresh whenever the page is rebuilt. */
export function Sidebar({ expanded, setExpanded, onRepositoryChosen }: SidebarProps) {
  const { current } = useEnvironment();
  const { accessToken } = useAccount();
  const [active, setActive] = useState<PanelId>(FIRST_PANEL);
  const [selectedRepository, setSelectedRepository] = useState<Repository>();
  const [linkedProject, setLinkedProject] = useState<Project>();
  // The repository the latest choice made; answers about any other are stale.
  const chosen = useRef<Repository | undefined>(undefined);
  useEffect(() => () => void (chosen.current = undefined), []);

  const select = (id: PanelId) => {
    setActive(id);
    setExpanded(() => true);
  };

  const chooseRepository = useCallback(
    async (repository: Repository) => {
      chosen.current = repository;
      setSelectedRepository(repository);
      setLinkedProject(undefined);
      setActive("explorer");
      onRepositoryChosen(repository);
      if (accessToken === undefined) return;
      try {
        const project = await getProjectFromRepo(current, accessToken, repository);
        if (chosen.current === repository) setLinkedProject(project);
      } catch (failure) {
        if (chosen.current !== repository) return;
        log.error(`Error getting project from repo: ${errorText(failure)}`);
        setLinkedProject(undefined);
      }
    },
    [accessToken, current, onRepositoryChosen],
  );

  const fileOpenedAtTop = (entry: FileEntry) => {
    log.debug(`Selected file: ${entry.name}`);
    setExpanded((open) => !open);
  };

  return (
    <div className="flex h-full shrink-0 flex-row bg-darken">
      <ActivityBar active={active} onSelect={select} />
      <aside
        aria-label="Side panel"
        className="flex h-full shrink-0 flex-col overflow-hidden border-r border-primary bg-darken transition-[width] duration-100"
        style={{ width: expanded ? 256 : 0 }}
      >
        {expanded && (
          <>
            <header className="flex min-h-10 items-center justify-between border-b border-[#37415180] px-3 py-2">
              <span className="text-sm font-medium text-[#d1d5db]">{panelTitle(active)}</span>
              <Tooltip content="Hide Panel">
                <IconButton
                  variant="ghost"
                  aria-label="Hide Panel"
                  className="text-[#9ca3af] hover:bg-[#37415180] hover:text-[#e5e7eb]"
                  onClick={() => setExpanded((open) => !open)}
                >
                  <ChevronLeftIcon width={14} height={14} />
                </IconButton>
              </Tooltip>
            </header>
            {active === "source-control" && (
              <GitPanel selectedRepository={selectedRepository} callback={(repository) => void chooseRepository(repository)} />
            )}
            {active === "explorer" && <ExplorerPanel repo={selectedRepository} callback={fileOpenedAtTop} />}
            {active === "run-deploy" && (
              <DeployPanel selectedRepository={selectedRepository} selectedProject={linkedProject} />
            )}
            {active === "settings" && <SettingsPanel />}
          </>
        )}
      </aside>
    </div>
  );
}
