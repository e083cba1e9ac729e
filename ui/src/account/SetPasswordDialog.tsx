import { Button, Text } from "@radix-ui/themes";
import { useState } from "react";
import { errorJson } from "../bridge/errorText";
import * as log from "../bridge/log";
import { useEnvironment } from "../state/EnvironmentProvider";
import { AccountDialogFrame, ButtonRow, EmailField, Field, Fields } from "./AccountDialogFrame";
import { setPasswordProblem } from "./checks";
import { resetPassword } from "./commands";
import { useAccountDialog, type HandOver } from "./useAccountDialog";

export function SetPasswordDialog(handOver: HandOver) {
  const { current } = useEnvironment();
  const dialog = useAccountDialog(handOver);
  // The message outlives the form: a failed reset shows it when the form comes back.
  const [message, setMessage] = useState("");
  const token = dialog.field("token");
  const password = dialog.field("password");
  const repeated = dialog.field("repeated");

  const submit = async () => {
    log.debug("Reset password button clicked");
    const problem = setPasswordProblem(token, password, repeated);
    if (problem !== undefined) {
      setMessage(problem);
      return;
    }
    // The address is only logged; the reset token alone names the account.
    log.debug(`Reset password for email: ${dialog.email}`);
    await dialog.run(
      () => resetPassword(current, token, password),
      dialog.showForm,
      (failure) => {
        log.error(`Reset password failed: ${errorJson(failure)}`);
        setMessage("Error updating password");
      },
    );
  };

  return (
    <AccountDialogFrame title="Set Your Password" dialog={dialog}>
      <Fields>
        <EmailField dialog={dialog} />
        <Field label="Token from email" placeholder="Enter your token." {...dialog.bind("token")} />
        <Text size="2" weight="bold">
          Password
        </Text>
        <Field placeholder="Enter your password" password {...dialog.bind("password")} />
        <Field
          placeholder="Repeat your password"
          password
          value={repeated}
          onChange={(value) => {
            setMessage("");
            dialog.setField("repeated", value);
          }}
        />
      </Fields>
      {message !== "" && (
        <Text as="p" size="1" role="alert" className="mt-3 text-[#fca5a5]">
          {message}
        </Text>
      )}
      <ButtonRow>
        <Button variant="solid" onClick={() => void submit()}>
          Set Password
        </Button>
      </ButtonRow>
    </AccountDialogFrame>
  );
}
