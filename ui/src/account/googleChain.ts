import { errorJson } from "../bridge/errorText";
import * as log from "../bridge/log";
import type { AccountStatus, OauthRedirect } from "../state/records";
import { checkEmailOauth, getProfile, getToken } from "./commands";

export type AccountDialog = "login" | "signup" | "verify-email" | "set-password";

// The codes an incomplete account carries.
export const EMAIL_NOT_FOUND = 1000;
export const EMAIL_UNVERIFIED = 1001;
export const PASSWORD_NOT_SET = 1003;
export const GITHUB_NOT_LINKED = 1004;

export interface StatusDecision {
  note: string;
  dialog: AccountDialog;
}

const INCOMPLETE_DIALOGS: Record<number, AccountDialog> = {
  [EMAIL_NOT_FOUND]: "signup",
  [EMAIL_UNVERIFIED]: "verify-email",
  [PASSWORD_NOT_SET]: "set-password",
};

/** Which dialog an account's status calls for; anything unknown offers to sign up. */
export function dialogForStatus(status: AccountStatus): StatusDecision {
  if (status === "NotFound") return { note: "Account not found.", dialog: "signup" };
  if (typeof status === "object" && status !== null && "Ready" in status) {
    return { note: "Account is ready.", dialog: "login" };
  }
  if (typeof status === "object" && status !== null && "Incomplete" in status) {
    return { note: "Account is incomplete.", dialog: INCOMPLETE_DIALOGS[status.Incomplete?.status] ?? "signup" };
  }
  throw new TypeError(`Unknown account status ${JSON.stringify(status)}`);
}

export interface ChainOutcome {
  /** The Google address, handed over as soon as it is known. */
  handOverEmail(email: string): void;
  requestDialog(dialog: AccountDialog): void;
}

/**
 * From Google's redirect to the dialog the account needs: the code buys a Google token, the
 * token reads the profile, the profile's address asks the platform for the account's status.
 * The log wrapper masks the code and the tokens in the lines below. A failure anywhere is
 * only logged; an address already handed over stays.
 */
export async function runGoogleChain(redirect: OauthRedirect, env: string, outcome: ChainOutcome): Promise<void> {
  try {
    log.debug(`Received OAuth redirect event: ${JSON.stringify(redirect)}`);
    const token = await getToken(redirect);
    log.debug(`OAuth response: ${JSON.stringify(token)}`);
    const profile = await getProfile(token.access_token);
    outcome.handOverEmail(profile.email);
    const status = await checkEmailOauth(env, profile.email);
    log.debug(`Account status: ${JSON.stringify(status)}`);
    const decision = dialogForStatus(status);
    log.debug(decision.note);
    outcome.requestDialog(decision.dialog);
  } catch (failure) {
    log.error(`Error processing OAuth response: ${errorJson(failure)}`);
  }
}
