import { ChevronRightIcon } from "@radix-ui/react-icons";
import { Text } from "@radix-ui/themes";
import { repositoryDisplayName } from "../git/displayName";
import { useAccount } from "../state/AccountProvider";
import type { Project, Repository } from "../state/records";
import { DeployabilityCheck } from "./DeployabilityCheck";

export interface DeployPanelProps {
  selectedRepository?: Repository;
  selectedProject?: Project;
}

/** What the selected repository's deployments look like; the page itself never deploys. */
export function DeployPanel({ selectedRepository, selectedProject }: DeployPanelProps) {
  const { loggedIn, accessToken, user } = useAccount();
  return (
    <div className="flex min-h-0 flex-1 flex-col bg-[#030712] p-2" data-panel="run-deploy">
      <div className="mb-2 flex flex-row items-center gap-2 rounded-[6px] border border-[#374151] bg-[#111827] p-2">
        <ChevronRightIcon width={12} height={12} className="shrink-0 text-[#9ca3af]" />
        <span data-header="" className="text-[12px] uppercase tracking-[0.05em] text-[#d1d5db]">
          {selectedRepository ? repositoryDisplayName(selectedRepository) : "No repository selected"}
        </span>
      </div>
      {!loggedIn && (
        <Text size="1" weight="medium" className="text-[#d1d5db]">
          Login to see your deployments.
        </Text>
      )}
      {selectedRepository && loggedIn && accessToken !== undefined && user !== undefined && (
        <DeployabilityCheck selectedRepository={selectedRepository} selectedProject={selectedProject} accessToken={accessToken} />
      )}
    </div>
  );
}
