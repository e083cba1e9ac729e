import { Button, Text } from "@radix-ui/themes";
import { errorText } from "../bridge/errorText";
import * as log from "../bridge/log";
import { useEnvironment } from "../state/EnvironmentProvider";
import { AccountDialogFrame, ButtonRow, Field, Fields } from "./AccountDialogFrame";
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
    dialog.setView("loading");
    try {
      await signup(current, dialog.email, password);
      dialog.setView("success");
    } catch (failure) {
      log.error(`Signing up failed: ${errorText(failure)}`);
      dialog.setView("error");
    }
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
            <Field
              label="Email"
              placeholder="Enter your email"
              value={dialog.email}
              onChange={(value) => dialog.setField("email", value)}
            />
            <Field
              label="Password"
              placeholder="Enter your password"
              password
              value={password}
              onChange={(value) => dialog.setField("password", value)}
            />
            <Field
              label="Repeat Password"
              placeholder="Enter your password"
              password
              value={repeated}
              onChange={(value) => dialog.setField("repeated", value)}
            />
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
