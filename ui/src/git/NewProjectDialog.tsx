import { Dialog, Select } from "@radix-ui/themes";
import { RUNNERS } from "../state/records";
import { DialogButtons, ModalContent } from "../common/Modal";

export interface NewProjectDialogProps {
  open: boolean;
  runner: number;
  onRunnerChange(runner: number): void;
  onCancel(): void;
  onCreate(): void;
}

export function NewProjectDialog(props: NewProjectDialogProps) {
  return (
    <Dialog.Root open={props.open}>
      <ModalContent size="2" maxWidth="400px" title="New Project">
        <Select.Root value={String(props.runner)} onValueChange={(value) => props.onRunnerChange(Number(value))}>
          <Select.Trigger variant="soft" aria-label="Runner" />
          <Select.Content variant="soft">
            {RUNNERS.map((runner) => (
              <Select.Item key={runner.value} value={String(runner.value)}>
                {runner.label}
              </Select.Item>
            ))}
          </Select.Content>
        </Select.Root>
        <DialogButtons confirm="Create" onCancel={props.onCancel} onConfirm={props.onCreate} />
      </ModalContent>
    </Dialog.Root>
  );
}
