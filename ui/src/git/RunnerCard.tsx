import { Button } from "@radix-ui/themes";
import { Card } from "../common/CardList";
import { RepoBadge } from "./RepoBadge";

/** A list card: the entry's name as a frameless button, its runner badge at the right. */
export function RunnerCard({ label, runner, onPress }: { label: string; runner: number; onPress(): void }) {
  return (
    <Card>
      <Button variant="ghost" size="1" className="flex-1 justify-start text-left text-[12px] hover:text-white" onClick={onPress}>
        {label}
      </Button>
      <RepoBadge runner={runner} />
    </Card>
  );
}
