import { Button, Text } from "@radix-ui/themes";
import { errorText } from "../bridge/errorText";
import * as log from "../bridge/log";
import { useEnvironment } from "../state/EnvironmentProvider";
import { AccountDialogFrame, ButtonRow, EmailField, Field, Fields } from "./AccountDialogFrame";
import { signupInputOk } from "./checks";
import { signup } from "./commands";
import { useAccountDialog, type HandOver } from "./useAccountDialog";

export function SignupDialog(handOver: HandOver) {
  const { current } = useEnvironment();
  const dialog = useAccountDialog(handOver);
  const password = dialog.field("password");
  const repeated = dialog.field("repeated");

  const submit = async () => {
    log.debug("Signup button clicked");
    if (!signupInputOk(dialog.email, password, repeated)) {
      log.error("Input error.");
      return;
    }
    log.debug(`Signing up with email: ${dialog.email}`);
    await dialog.run(
      () => signup(current, dialog.email, password),
      () => dialog.setView("success"),
      (failure) => log.error(`Signing up failed: ${errorText(failure)}`),
    );
  };

  return (
    <AccountDialogFrame title="Signup" trigger="Signup" dialog={dialog}>
      {dialog.view === "success" ? (
        <>
          <Text as="p">Successfully signed up. Check your confirmation email.</Text>
          <ButtonRow cancel="Ok" />
        </>
      ) : (
        <>
          {/* A handed-over address stays editable here: the user may sign up with another. */}
          <Fields>
            <EmailField dialog={dialog} lockable={false} />
            <Field label="Password" placeholder="Enter your password" password {...dialog.bind("password")} />
            <Field label="Repeat Password" placeholder="Enter your password" password {...dialog.bind("repeated")} />
          </Fields>
          <ButtonRow>
            <Button variant="solid" onClick={() => void submit()}>
              Signup
            </Button>
          </ButtonRow>
        </>
      )}
    </AccountDialogFrame>
  );
}
