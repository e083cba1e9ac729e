import { Tabs } from "@radix-ui/themes";
import { useState } from "react";
import { PanelBody } from "../common/Notices";
import { useAccount } from "../state/AccountProvider";
import type { Repository } from "../state/records";
import { repositoryDisplayName } from "./displayName";
import { ProjectList } from "./ProjectList";
import { RepositoryHistory } from "./RepositoryHistory";
import { RepositoryList } from "./RepositoryList";

export interface GitPanelProps {
  selectedRepository?: Repository;
  callback(repository: Repository): void;
}

type Tab = "repos" | "history" | "projects";

// Inactive tab bodies stay in the document, hidden and empty; only the open one lays out.
const TAB_BODY = "min-h-0 flex-1 flex-col data-[state=active]:flex";

export function GitPanel({ selectedRepository, callback }: GitPanelProps) {
  const { loggedIn, accessToken, user } = useAccount();
  const [shown, setShown] = useState(selectedRepository);
  const [chosenTab, setChosenTab] = useState<Tab>("repos");
  // Signing out removes the Projects tab at once.
  const tab = chosenTab === "projects" && !loggedIn ? "repos" : chosenTab;

  const choose = (repository: Repository) => {
    setShown(repository);
    callback(repository);
  };

  return (
    <Tabs.Root value={tab} onValueChange={(value) => setChosenTab(value as Tab)} className="flex min-h-0 flex-1 flex-col">
      <Tabs.List size="2" color="orange">
        <Tabs.Trigger value="repos">Repos</Tabs.Trigger>
        <Tabs.Trigger value="history">{shown ? repositoryDisplayName(shown) : "N/A"}</Tabs.Trigger>
        {loggedIn && <Tabs.Trigger value="projects">Projects</Tabs.Trigger>}
      </Tabs.List>
      <Tabs.Content value="repos" className={TAB_BODY}>
        <PanelBody>
          <RepositoryList callback={choose} />
        </PanelBody>
      </Tabs.Content>
      <Tabs.Content value="history" className={TAB_BODY}>
        <PanelBody>
          <RepositoryHistory repository={shown} />
        </PanelBody>
      </Tabs.Content>
      {loggedIn && (
        <Tabs.Content value="projects" className={TAB_BODY}>
          <PanelBody>{accessToken !== undefined && user !== undefined && <ProjectList />}</PanelBody>
        </Tabs.Content>
      )}
    </Tabs.Root>
  );
}
