import { Dialog, Text, TextField } from "@radix-ui/themes";
import { DialogButtons, ModalContent } from "../common/Modal";

export interface CloneDialogProps {
  open: boolean;
  message?: string;
  field: string;
  onFieldChange(text: string): void;
  onCancel(): void;
  onClone(): void;
}

export function CloneDialog(props: CloneDialogProps) {
  return (
    <Dialog.Root open={props.open}>
      <ModalContent size="1" maxWidth="300px" title="Git URL">
        {props.message !== undefined && (
          <Text as="p" color="red" size="2" role="alert">
            {props.message}
          </Text>
        )}
        <TextField.Root
          placeholder="Enter the Git URL"
          value={props.field}
          onChange={(event) => props.onFieldChange(event.target.value)}
        />
        <DialogButtons confirm="Clone" onCancel={props.onCancel} onConfirm={props.onClone} />
      </ModalContent>
    </Dialog.Root>
  );
}
