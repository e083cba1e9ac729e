import { RocketIcon } from "@radix-ui/react-icons";
import { Button, Text } from "@radix-ui/themes";
import { useEffect, useState } from "react";
import * as log from "../bridge/log";
import type { Repository } from "../state/records";

const ENABLED_FOR_MS = 3_000;

/** The set-up row: its button is live for the row's first three seconds and sets up nothing. */
export function SetupDeployment({ selectedRepository }: { selectedRepository: Repository }) {
  const [enabled, setEnabled] = useState(true);
  // The row speaks of the repository it was made for; later renders change nothing.
  const [repository] = useState(selectedRepository);

  useEffect(() => {
    log.debug(`Will setup: ${JSON.stringify(repository)}`);
    const timer = setTimeout(() => setEnabled(false), ENABLED_FOR_MS);
    return () => clearTimeout(timer);
  }, [repository]);

  return (
    <div className="flex h-10 flex-row items-baseline gap-1">
      <Text size="1" weight="medium" className="text-[#d1d5db]">
        Setup Deployment
      </Text>
      <Button
        disabled={!enabled}
        aria-label="Setup"
        className="h-8 bg-[#16a34a] text-[#15803d] hover:bg-[#1d4ed8]"
        onClick={() => {
          // Setting up a deployment is not offered from the page.
        }}
      >
        <RocketIcon />
      </Button>
    </div>
  );
}
