import { Button, Text } from "@radix-ui/themes";
import { useState } from "react";
import { errorText } from "../bridge/errorText";
import * as log from "../bridge/log";
import { useEnvironment } from "../state/EnvironmentProvider";
import { AccountDialogFrame, ButtonRow, EmailField, Fields } from "./AccountDialogFrame";
import { resendEmailVerification } from "./commands";
import { useAccountDialog, type HandOver } from "./useAccountDialog";

export function VerifyEmailDialog(handOver: HandOver) {
  const { current } = useEnvironment();
  const dialog = useAccountDialog(handOver);
  // Once sent, the confirmation is not sent again while the account area is shown.
  const [sent, setSent] = useState(false);

  const resend = async () => {
    log.debug("Resend email button clicked");
    if (dialog.email === "") {
      log.error("Email is missing.");
      return;
    }
    log.debug(`Resend with email: ${dialog.email}`);
    await dialog.run(
      () => resendEmailVerification(current, dialog.email),
      () => {
        setSent(true);
        dialog.showForm();
      },
      (failure) => log.error(`Resend email failed: ${errorText(failure)}`),
    );
  };

  return (
    <AccountDialogFrame title="Verify Your Email" dialog={dialog}>
      <Fields>
        <EmailField dialog={dialog} />
        <Text size="2">
          {sent ? "Check your email email and follow the instructions." : "Your email is already registered but unconfirmed."}
        </Text>
      </Fields>
      <ButtonRow>
        <Button variant="solid" disabled={sent} onClick={() => void resend()}>
          Resend
        </Button>
      </ButtonRow>
    </AccountDialogFrame>
  );
}
