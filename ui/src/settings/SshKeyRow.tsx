import { CheckCircledIcon, ClipboardIcon } from "@radix-ui/react-icons";
import { Button, DataList, Text } from "@radix-ui/themes";

export interface SshKeyRowProps {
  sshKey: string | null;
  copyMessage: string;
  onCopy(): void;
  onGenerate(): void;
}

export function SshKeyRow({ sshKey, copyMessage, onCopy, onGenerate }: SshKeyRowProps) {
  return (
    <DataList.Root className="bg-[#030712] p-2 pt-8">
      <DataList.Item>
        <DataList.Label minWidth="88px">
          <Text size="1" weight="medium" className="text-[#d1d5db]">
            SSH key
          </Text>
        </DataList.Label>
        <DataList.Value>
          {sshKey === null ? (
            <Button size="1" variant="solid" onClick={onGenerate}>
              Generate
            </Button>
          ) : (
            <div className="flex w-full flex-col gap-4">
              <div className="flex flex-row items-center gap-16">
                <CheckCircledIcon aria-label="SSH key present" className="text-[#16a34a]" />
                <button type="button" aria-label="Copy SSH key" className="cursor-pointer text-[#f9fafb]" onClick={onCopy}>
                  <ClipboardIcon />
                </button>
              </div>
              <Text size="1" className="text-[#4ade80]" role="status">
                {copyMessage}
              </Text>
            </div>
          )}
        </DataList.Value>
      </DataList.Item>
    </DataList.Root>
  );
}
