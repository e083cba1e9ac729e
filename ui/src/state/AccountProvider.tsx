import { Spinner } from "@radix-ui/themes";
import { createContext, useCallback, useContext, useEffect, useMemo, useRef, useState, type ReactNode } from "react";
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

export function AccountProvider({ children }: { children: ReactNode }) {
  const { current } = useEnvironment();
  const [account, setAccount] = useState<Account>(SIGNED_OUT);
  const [loading, setLoading] = useState(true);
  const alive = useRef(true);

  const signIn = useCallback(async () => {
    setLoading(true);
    const next = await readAccount(current);
    if (!alive.current) return;
    setAccount(next);
    setLoading(false);
  }, [current]);

  useEffect(() => {
    alive.current = true;
    void signIn();
    return () => {
      alive.current = false;
    };
  }, [signIn]);

  const onLoggedOut = useCallback(() => setAccount(SIGNED_OUT), []);
  const value = useMemo(
    () => ({ ...account, onLoggedIn: () => void signIn(), onLoggedOut }),
    [account, signIn, onLoggedOut],
  );
  if (loading) return <Spinner />;
  return <AccountContext.Provider value={value}>{children}</AccountContext.Provider>;
}

export function useAccount(): AccountState {
  const state = useContext(AccountContext);
  if (!state) throw new Error("useAccount outside AccountProvider");
  return state;
}
