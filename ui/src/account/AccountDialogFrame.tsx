import { Button, Dialog, Flex, Text, TextField } from "@radix-ui/themes";
import type { ReactNode } from "react";
import type { AccountDialogState } from "./useAccountDialog";

export interface AccountDialogFrameProps {
  title: string;
  dialog: AccountDialogState;
  /** The button that opens the dialog; dialogs opened only by the hand-over have none. */
  trigger?: string;
  children: ReactNode;
}

/** A modal of at most 450 px: its form, or "Loading..." or "Error" alone under the title. */
export function AccountDialogFrame({ title, dialog, trigger, children }: AccountDialogFrameProps) {
  return (
    <Dialog.Root open={dialog.open} onOpenChange={dialog.onOpenChange}>
      {trigger !== undefined && (
        <Dialog.Trigger>
          <Button variant="solid">{trigger}</Button>
        </Dialog.Trigger>
      )}
      <Dialog.Content maxWidth="450px" aria-describedby={undefined}>
        <Dialog.Title>{title}</Dialog.Title>
        {dialog.view === "loading" && <Text as="p">Loading...</Text>}
        {dialog.view === "error" && <Text as="p">Error</Text>}
        {(dialog.view === "form" || dialog.view === "success") && children}
      </Dialog.Content>
    </Dialog.Root>
  );
}

export function Fields({ children }: { children: ReactNode }) {
  return (
    <Flex direction="column" gap="3">
      {children}
    </Flex>
  );
}

export interface FieldProps {
  label?: string;
  placeholder: string;
  value: string;
  onChange(value: string): void;
  password?: boolean;
  locked?: boolean;
}

export function Field({ label, placeholder, value, onChange, password = false, locked = false }: FieldProps) {
  const input = (
    <TextField.Root
      type={password ? "password" : "text"}
      placeholder={placeholder}
      value={value}
      readOnly={locked}
      aria-readonly={locked}
      onChange={(event) => onChange(event.target.value)}
    />
  );
  if (label === undefined) return input;
  return (
    <label className="flex flex-col gap-1">
      <Text size="2" weight="bold">
        {label}
      </Text>
      {input}
    </label>
  );
}

/** The e-mail field; a handed-over address locks it unless the dialog lets it be changed. */
export function EmailField({ dialog, lockable = true }: { dialog: AccountDialogState; lockable?: boolean }) {
  return (
    <Field label="Email" placeholder="Enter your email" locked={lockable && dialog.emailLocked} {...dialog.bind("email")} />
  );
}

/** Right-aligned: a soft grey "Cancel" (a close request) and the dialog's own buttons. */
export function ButtonRow({ children, cancel = "Cancel" }: { children?: ReactNode; cancel?: string }) {
  return (
    <Flex gap="3" mt="4" justify="end">
      <Dialog.Close>
        <Button variant="soft" color="gray">
          {cancel}
        </Button>
      </Dialog.Close>
      {children}
    </Flex>
  );
}
