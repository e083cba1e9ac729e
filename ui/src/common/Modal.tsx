import { Button, Dialog, Flex } from "@radix-ui/themes";
import type { ReactNode } from "react";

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
