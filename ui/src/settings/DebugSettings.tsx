import { Select, Text } from "@radix-ui/themes";
import { useEnvironment } from "../state/EnvironmentProvider";

export function DebugSettings() {
  const { current, onEnvironmentChanged } = useEnvironment();
  return (
    <div className="flex flex-col gap-4">
      <div className="mt-2 w-full max-w-[320px] p-2">
        <Text as="div" className="mb-2 font-semibold">
          Debug Settings
        </Text>
        <Select.Root defaultValue={current} onValueChange={onEnvironmentChanged}>
          <Select.Trigger aria-label="Environment" />
          <Select.Content>
            <Select.Group>
              <Select.Label>Environment</Select.Label>
              <Select.Item value="Production">Production</Select.Item>
              <Select.Item value="Dev">Dev</Select.Item>
            </Select.Group>
          </Select.Content>
        </Select.Root>
      </div>
    </div>
  );
}
