import { invoke } from "../bridge/command";
import type { Deployment, Repository } from "../state/records";

export const isDeployable = (repo: Repository) => invoke<boolean>("is_deployable", { repo });
export const getDeployments = (env: string, accessToken: string, projectId: number) =>
  invoke<Deployment[]>("get_deployments", { env, accessToken, projectId });
