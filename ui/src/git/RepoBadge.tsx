import { Badge } from "@radix-ui/themes";
import * as log from "../bridge/log";

const LOOKS: Record<number, { label: string; color: "green" | "red" | "orange" }> = {
  0: { label: "NodeJs", color: "green" },
  1: { label: "Ruby", color: "red" },
  2: { label: "Swift", color: "orange" },
};

export function RepoBadge({ runner }: { runner: number }) {
  log.debug(`RepoBadge for ${JSON.stringify(runner)}`);
  const look = LOOKS[runner];
  return (
    <Badge radius="full" color={look?.color ?? "gray"}>
      {look?.label ?? "N/A"}
    </Badge>
  );
}
