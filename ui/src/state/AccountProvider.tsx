import { Spinner } from "@radix-ui/themes";
import { createContext, useCallback, useContext, useEffect, useMemo, useState, type ReactNode } from "react";
import { invoke } from "../bridge/command";
import { errorText } from "../bridge/errorText";
import * as log from "../bridge/log";
import { ACCOUNT_STORE, storeRead } from "../bridge/store";
import { useEnvironment } from "./EnvironmentProvider";
import type { User } from "./records";

const TOKEN_KEY = "access_token";

export interface AccountState {
  loggedIn: boolean;
  accessToken?: string;
  user?: User;
  onLoggedIn(): void;
  onLoggedOut(): void;
}

interface Account {
  loggedIn: boolean;
  accessToken?: string;
  user?: User;
}

const SIGNED_OUT: Account = { loggedIn: false };
const AccountContext = createContext<AccountState | null>(null);

/** Signs in from the stored token: read it, then ask the platform who it belongs to. */
async function readAccount(env: string): Promise<Account> {
  try {
    const accessToken = await storeRead<string>(ACCOUNT_STORE, TOKEN_KEY);
    const user = await invoke<User>("me", { env, accessToken });
    log.debug(`User: ${JSON.stringify(user)}`);
    return { loggedIn: accessToken !== undefined, accessToken, user };
  } catch (failure) {
    log.error(`AccountProvider: ${errorText(failure)}`);
    return SIGNED_OUT;
  }
}

/** The account read for one environment by one round of signing in. */
interface SignIn {
  env: string;
  round: number;
  account: Account;
}

export function AccountProvider({ children }: { children: ReactNode }) {
  const { current } = useEnvironment();
  // Each sign-in (the first, and every one after logging in) is a new round; the spinner shows
  // until the answer of the current round for the current environment is in.
  const [round, setRound] = useState(0);
  const [signIn, setSignIn] = useState<SignIn>();

  useEffect(() => {
    let alive = true;
    void readAccount(current).then((account) => {
      if (alive) setSignIn({ env: current, round, account });
    });
    return () => {
      alive = false;
    };
  }, [current, round]);

  const onLoggedIn = useCallback(() => setRound((previous) => previous + 1), []);
  const onLoggedOut = useCallback(() => setSignIn((previous) => previous && { ...previous, account: SIGNED_OUT }), []);
  const account = signIn?.account ?? SIGNED_OUT;
  const value = useMemo(() => ({ ...account, onLoggedIn, onLoggedOut }), [account, onLoggedIn, onLoggedOut]);
  if (signIn?.env !== current || signIn.round !== round) return <Spinner />;
  return <AccountContext.Provider value={value}>{children}</AccountContext.Provider>;
}

export function useAccount(): AccountState {
  const state = useContext(AccountContext);
  if (!state) throw new Error("useAccount outside AccountProvider");
  return state;
}
