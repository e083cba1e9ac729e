import { invoke } from "../bridge/command";
import type { Project, Repository } from "../state/records";

/** The platform project a workspace repository was cloned from. */
export function getProjectFromRepo(env: string, accessToken: string, repository: Repository): Promise<Project> {
  return invoke<Project>("get_project_from_repo", { env, accessToken, repository });
}
