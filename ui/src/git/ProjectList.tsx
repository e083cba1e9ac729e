import { errorText } from "../bridge/errorText";
import * as log from "../bridge/log";
import { ListColumn, ListHeading, ListSeparator, ScrollList } from "../common/CardList";
import { FAILED, LOADED, LOADING, useLoad } from "../common/loadState";
import { TurningLoading } from "../common/Notices";
import { ExclamationCircleIcon } from "../icons/ExclamationCircleIcon";
import { useAccount } from "../state/AccountProvider";
import { useEnvironment } from "../state/EnvironmentProvider";
import type { Project } from "../state/records";
import { cloneProject, getListProjects } from "./commands";
import { RunnerCard } from "./RunnerCard";

export function ProjectList() {
  const { current } = useEnvironment();
  const { accessToken } = useAccount();
  const { state, value: projects, setState } = useLoad(async (): Promise<Project[]> => {
    try {
      return await getListProjects(current, accessToken);
    } catch (failure) {
      log.error(`Failed to get projects: ${errorText(failure)}`);
      return [];
    }
  }, []);

  const clone = async (project: Project) => {
    setState(LOADING);
    try {
      await cloneProject(project);
      setState(LOADED);
    } catch (failure) {
      log.error(`Failed to get projects: ${errorText(failure)}`);
      setState(FAILED);
    }
  };

  if (state === LOADING) return <TurningLoading />;
  if (state === FAILED) {
    return (
      <div className="flex flex-col items-center">
        <ExclamationCircleIcon width={20} height={20} className="text-[#f87171]" />
        <span className="mt-1 text-[12px] text-[#f87171]">Failed to load repositories.</span>
      </div>
    );
  }
  if (projects.length === 0) return null;
  return (
    <ListColumn>
      <ListHeading>Projects</ListHeading>
      <ListSeparator />
      <ScrollList label="Projects">
        {projects.map((project) => (
          <RunnerCard key={project.id} label={project.name} runner={project.runner} onPress={() => void clone(project)} />
        ))}
      </ScrollList>
    </ListColumn>
  );
}
