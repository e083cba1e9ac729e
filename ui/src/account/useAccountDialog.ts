import { useState } from "react";

export type DialogView = "form" | "loading" | "error" | "success";

/** What the host hands every account dialog. */
export interface HandOver {
  shouldOpen: boolean;
  emailFromOAuth?: string;
  onDismissed(): void;
}

type Fields = Record<string, string>;

/**
 * Open state, view and fields of one account dialog. A change of the handed-over inputs sets
 * the open state to `shouldOpen` and a handed-over address fills the e-mail field. A form
 * shown anew starts empty but for the handed-over address; every close request returns to
 * the form and clears the hand-over.
 */
export function useAccountDialog({ shouldOpen, emailFromOAuth, onDismissed }: HandOver) {
  const [open, setOpen] = useState(shouldOpen);
  const [view, setView] = useState<DialogView>("form");
  const [fields, setFields] = useState<Fields>({ email: emailFromOAuth ?? "" });
  const [inputs, setInputs] = useState({ shouldOpen, emailFromOAuth });

  const freshFields = (): Fields => ({ email: emailFromOAuth ?? "" });
  const setField = (name: string, value: string) => setFields((now) => ({ ...now, [name]: value }));

  if (inputs.shouldOpen !== shouldOpen || inputs.emailFromOAuth !== emailFromOAuth) {
    setInputs({ shouldOpen, emailFromOAuth });
    if (shouldOpen && !open) setFields(freshFields());
    if (emailFromOAuth) setFields((now) => ({ ...now, email: emailFromOAuth }));
    setOpen(shouldOpen);
  }

  const onOpenChange = (wanted: boolean) => {
    if (wanted) {
      setFields(freshFields());
      setOpen(true);
      return;
    }
    setOpen(false);
    setView("form");
    onDismissed();
  };

  return {
    open,
    view,
    setView,
    onOpenChange,
    email: fields.email ?? "",
    emailLocked: Boolean(emailFromOAuth),
    field: (name: string) => fields[name] ?? "",
    setField,
    /** Value and change handler of one field, for its input. */
    bind: (name: string) => ({ value: fields[name] ?? "", onChange: (value: string) => setField(name, value) }),
    /**
     * Shows "Loading..." while the command runs (a close request meanwhile still lets the
     * answer set the view); a refusal is handed to `refused` and shows "Error".
     */
    async run(command: () => Promise<unknown>, resolved: () => void, refused: (failure: unknown) => void) {
      setView("loading");
      try {
        await command();
      } catch (failure) {
        refused(failure);
        setView("error");
        return;
      }
      resolved();
    },
    showForm() {
      setFields(freshFields());
      setView("form");
    },
  };
}

export type AccountDialogState = ReturnType<typeof useAccountDialog>;
