import type { Project, Repository } from "../state/records";

export interface DeployPanelProps {
  selectedRepository?: Repository;
  selectedProject?: Project;
}

/** The Deploy panel's place in the frame; its views arrive with the deployment work. */
export function DeployPanel({ selectedProject }: DeployPanelProps) {
  return <div className="flex-1 bg-[#030712] p-2" data-panel="run-deploy" data-project-id={selectedProject?.id} />;
}
