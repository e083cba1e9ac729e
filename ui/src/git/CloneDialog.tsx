import { Button, Dialog, Flex, Text, TextField } from "@radix-ui/themes";
import type { ReactNode } from "react";

export interface CloneDialogProps {
  open: boolean;
  message?: string;
  field: string;
  onFieldChange(text: string): void;
  onCancel(): void;
  onClone(): void;
}

/** Modal: only its own buttons close it, never Escape or a click outside. */
export function ModalContent({ size, maxWidth, title, children }: { size: "1" | "2"; maxWidth: string; title: string; children: ReactNode }) {
  const keepOpen = (event: Event) => event.preventDefault();
  return (
    <Dialog.Content
      size={size}
      maxWidth={maxWidth}
      aria-describedby={undefined}
      onEscapeKeyDown={keepOpen}
      onPointerDownOutside={keepOpen}
      onInteractOutside={keepOpen}
    >
      <Dialog.Title>{title}</Dialog.Title>
      {children}
    </Dialog.Content>
  );
}

export function DialogButtons({ confirm, onCancel, onConfirm }: { confirm: string; onCancel(): void; onConfirm(): void }) {
  return (
    <Flex gap="3" mt="4" justify="end">
      <Button variant="soft" color="gray" onClick={onCancel}>
        Cancel
      </Button>
      <Button variant="soft" color="green" onClick={onConfirm}>
        {confirm}
      </Button>
    </Flex>
  );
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
