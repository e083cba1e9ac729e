import { CheckCircledIcon, ReloadIcon, StopIcon } from "@radix-ui/react-icons";
import type { Deployment } from "../state/records";
import { abbreviatedHash, creationTime, statusLook, type StatusIcon } from "./deployments";

function StatusMark({ icon }: { icon: StatusIcon }) {
  if (icon === "turning") {
    return <ReloadIcon aria-label="Started" className="animate-spin text-[#f59e0b] [animation-duration:1s]" />;
  }
  if (icon === "stop") return <StopIcon aria-label="Failed" className="text-[red]" />;
  if (icon === "check") return <CheckCircledIcon aria-label="Done" className="text-[green]" />;
  return null;
}

export function DeploymentCard({ deployment }: { deployment: Deployment }) {
  const look = statusLook(deployment.status);
  return (
    <div
      data-deployment={deployment.id}
      className="flex w-full flex-col gap-1 rounded-[6px] border border-[#374151] bg-[#111827] p-2"
    >
      <div className="flex flex-row items-center justify-between gap-2">
        <div className="flex flex-row items-center gap-2">
          <span data-dot="" className="h-2 w-2 shrink-0 rounded-full" style={{ backgroundColor: look.dot }} />
          <span className="font-mono text-[12px] text-[#9ca3af]">{abbreviatedHash(deployment.commit_hash)}</span>
        </div>
        <StatusMark icon={look.icon} />
      </div>
      <div className="flex flex-row items-center justify-between gap-2">
        <span className="text-[12px] text-[#6b7280]">{creationTime(deployment.created_at)}</span>
        <span className="text-[12px] text-[#9ca3af]">#{deployment.id}</span>
      </div>
    </div>
  );
}
