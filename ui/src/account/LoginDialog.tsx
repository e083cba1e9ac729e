import { Button, Flex, Text } from "@radix-ui/themes";
import { errorText } from "../bridge/errorText";
import * as log from "../bridge/log";
import { useEnvironment } from "../state/EnvironmentProvider";
import { AccountDialogFrame, ButtonRow, EmailField, Field, Fields } from "./AccountDialogFrame";
import { canSendResetInstructions } from "./checks";
import { login, resendResetPasswordInstruction } from "./commands";
import { useAccountDialog, type HandOver } from "./useAccountDialog";

export interface LoginDialogProps extends HandOver {
  onLoggedIn(): void;
  onResendResetPasswordInstructionSent(): void;
}

export function LoginDialog({ onLoggedIn, onResendResetPasswordInstructionSent, ...handOver }: LoginDialogProps) {
  const { current } = useEnvironment();
  const dialog = useAccountDialog(handOver);
  const password = dialog.field("password");

  const submit = async () => {
    log.debug("Login button clicked");
    if (dialog.email === "" || password === "") {
      log.error("Email or password is missing");
      return;
    }
    log.debug(`Logging in with email: ${dialog.email}`);
    await dialog.run(
      () => login(current, dialog.email, password),
      () => {
        // Whatever status the platform gives, the account is read again from the stored token.
        dialog.showForm();
        onLoggedIn();
      },
      (failure) => log.error(`Login failed: ${errorText(failure)}`),
    );
  };

  const sendResetInstructions = async () => {
    try {
      await resendResetPasswordInstruction(current, dialog.email);
      onResendResetPasswordInstructionSent();
    } catch (failure) {
      log.error(`Resend email failed: ${errorText(failure)}`);
      dialog.setView("error");
    }
  };

  return (
    <AccountDialogFrame title="Login" trigger="Login" dialog={dialog}>
      <Fields>
        <EmailField dialog={dialog} />
        <Field label="Password" placeholder="Enter your password" password {...dialog.bind("password")} />
      </Fields>
      <ButtonRow>
        <Button variant="solid" onClick={() => void submit()}>
          Login
        </Button>
      </ButtonRow>
      <Flex direction="column" gap="3" mt="3">
        <Text size="2">Forgot your password?</Text>
        <Button
          variant="solid"
          disabled={!canSendResetInstructions(dialog.email)}
          onClick={() => void sendResetInstructions()}
        >
          Reset password instructions
        </Button>
      </Flex>
    </AccountDialogFrame>
  );
}
