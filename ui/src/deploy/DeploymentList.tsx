import { RocketIcon } from "@radix-ui/react-icons";
import { Button, Spinner, Text } from "@radix-ui/themes";
import { errorText } from "../bridge/errorText";
import * as log from "../bridge/log";
import { ListColumn, PanelScroll } from "../common/CardList";
import { LOADING, useLoad } from "../common/loadState";
import { useEnvironment } from "../state/EnvironmentProvider";
import type { Deployment, Project } from "../state/records";
import { getDeployments } from "./commands";
import { DeploymentCard } from "./DeploymentCard";
import { newestFirst } from "./deployments";

export interface DeploymentListProps {
  selectedProject: Project;
  accessToken: string;
}

/** Asks once, when it is made; a failed listing looks like a project without deployments. */
export function DeploymentList({ selectedProject, accessToken }: DeploymentListProps) {
  const { current } = useEnvironment();
  const { state, value: deployments } = useLoad(async (): Promise<Deployment[]> => {
    try {
      return newestFirst(await getDeployments(current, accessToken, selectedProject.id));
    } catch (failure) {
      log.error(`Cannot init view: ${errorText(failure)}`);
      return [];
    }
  }, []);

  if (state === LOADING) return <Spinner size="2" aria-label="Loading deployments" />;
  return (
    <ListColumn>
      <div className="flex h-10 flex-row items-baseline gap-1">
        <Text size="1" weight="medium" className="text-[#d1d5db]">
          Deployments
        </Text>
        {/* Deploying from the page is not offered: the button stays disabled. */}
        <Button disabled aria-label="Deploy" className="h-8 bg-[#1f2937] text-[#6b7280]">
          <RocketIcon />
        </Button>
      </div>
      <PanelScroll>
        {deployments.length === 0 ? (
          <Text as="p" size="1" align="center" className="text-[#9ca3af]">
            No deployments yet
          </Text>
        ) : (
          <div aria-label="Deployments" className="flex flex-col items-start gap-2 pr-2">
            {deployments.map((deployment) => (
              <DeploymentCard key={deployment.id} deployment={deployment} />
            ))}
          </div>
        )}
      </PanelScroll>
    </ListColumn>
  );
}
