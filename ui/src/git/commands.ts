import { invoke } from "../bridge/command";
import type { Project, Repository } from "../state/records";

export const getListRepositories = () => invoke<Repository[]>("get_list_repositories");
export const gitClone = (repoUrl: string) => invoke<null>("git_clone", { repoUrl });
export const initProject = (runner: number) => invoke<null>("init_project", { runner });
// No back-end command answers this one; the bridge always refuses it as unknown.
export const getLogs = (repositoryPath: string) => invoke<unknown[]>("get_logs", { repositoryPath });
export const getListProjects = (env: string, accessToken: string | undefined) =>
  invoke<Project[]>("get_list_projects", { env, accessToken });
export const cloneProject = (project: Project) => invoke<null>("clone_project", { project });
