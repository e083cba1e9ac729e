import { Flex } from "@radix-ui/themes";
import { useCallback, useEffect, useState } from "react";
import { errorText } from "../bridge/errorText";
import * as log from "../bridge/log";
import { listen } from "../bridge/shell";
import { useAccount } from "../state/AccountProvider";
import { useEnvironment } from "../state/EnvironmentProvider";
import type { OauthRedirect } from "../state/records";
import { runGoogleChain, type AccountDialog } from "./googleChain";
import { LoginDialog } from "./LoginDialog";
import { SetPasswordDialog } from "./SetPasswordDialog";
import { SignupDialog } from "./SignupDialog";
import { VerifyEmailDialog } from "./VerifyEmailDialog";

const OAUTH_EVENT = "oauth_redirect_uri";

/**
 * The signed-out account area: Login and Signup with their buttons, and the two dialogs that
 * only Google sign-in opens. While it is shown it holds the page's one subscription to the
 * shell's Google redirect event; each event runs the Google chain once.
 */
export function AccountDialogs() {
  const { current } = useEnvironment();
  const { onLoggedIn } = useAccount();
  const [emailFromOAuth, setEmailFromOAuth] = useState<string>();
  const [requested, setRequested] = useState<AccountDialog>();

  const onDismissed = useCallback(() => {
    setEmailFromOAuth(undefined);
    setRequested(undefined);
  }, []);

  useEffect(() => {
    let shown = true;
    let unlisten: (() => Promise<void>) | undefined;
    const stop = (end: () => Promise<void>) =>
      end().catch(() => {
        // The subscription dies with the page anyway.
      });
    listen<OauthRedirect>(OAUTH_EVENT, (event) => {
      if (!shown) return;
      void runGoogleChain(event.payload, current, {
        handOverEmail: (email) => shown && setEmailFromOAuth(email),
        requestDialog: (dialog) => shown && setRequested(dialog),
      });
    }).then(
      (end) => {
        // Gone before the shell answered: end the subscription as soon as it exists.
        if (shown) unlisten = end;
        else void stop(end);
      },
      (failure) => {
        if (!shown) return;
        log.error(`Error listening OAuth event: ${errorText(failure)}`);
        onDismissed();
      },
    );
    return () => {
      shown = false;
      if (unlisten) void stop(unlisten);
    };
  }, [current, onDismissed]);

  const handOver = (dialog: AccountDialog) => ({ shouldOpen: requested === dialog, emailFromOAuth, onDismissed });

  return (
    <Flex direction="column" gap="4">
      <Flex direction="row" gap="4">
        <LoginDialog
          {...handOver("login")}
          onLoggedIn={onLoggedIn}
          onResendResetPasswordInstructionSent={() => setRequested("set-password")}
        />
        <SignupDialog {...handOver("signup")} />
        <VerifyEmailDialog {...handOver("verify-email")} />
        <SetPasswordDialog {...handOver("set-password")} />
      </Flex>
    </Flex>
  );
}
