import { Spinner, Text } from "@radix-ui/themes";
import { useEffect, useRef, useState } from "react";
import { errorText } from "../bridge/errorText";
import * as log from "../bridge/log";
import { FAILED, LOADED, LOADING, type LoadState } from "../common/loadState";
import type { Project, Repository } from "../state/records";
import { isDeployable } from "./commands";
import { DeploymentList } from "./DeploymentList";
import { SetupDeployment } from "./SetupDeployment";

export interface DeployabilityCheckProps {
  selectedRepository: Repository;
  selectedProject?: Project;
  accessToken: string;
}

export function DeployabilityCheck({ selectedRepository, selectedProject, accessToken }: DeployabilityCheckProps) {
  const [asked, setAsked] = useState(selectedRepository);
  const [state, setState] = useState<LoadState>(LOADING);
  const [deployable, setDeployable] = useState(false);

  // Asking again shows the spinner at once, so no list of the earlier answer stays on screen.
  if (asked !== selectedRepository) {
    setAsked(selectedRepository);
    setState(LOADING);
  }

  // Every answer counts while the check is shown: when two asks overlap, the later answer
  // decides. Only answers for a check that has gone are dropped.
  const shown = useRef(true);
  useEffect(() => {
    shown.current = true;
    return () => {
      shown.current = false;
    };
  }, []);

  useEffect(() => {
    isDeployable(selectedRepository).then(
      (answer) => {
        if (!shown.current) return;
        setDeployable(answer);
        setState(LOADED);
      },
      (failure) => {
        if (!shown.current) return;
        log.debug(`Error ${errorText(failure)}`);
        setState(FAILED);
      },
    );
  }, [selectedRepository]);

  let body = null;
  if (state === LOADING) body = <Spinner size="2" aria-label="Checking the repository" />;
  else if (state === FAILED) body = <Text size="1">Error.</Text>;
  else if (!deployable) body = <SetupDeployment selectedRepository={selectedRepository} />;
  else if (selectedProject) {
    // A list belongs to one project: another project gets a list of its own, which asks afresh.
    body = <DeploymentList key={selectedProject.id} selectedProject={selectedProject} accessToken={accessToken} />;
  }
  return <div className="flex min-h-0 flex-1 flex-col gap-1">{body}</div>;
}
