import { Spinner } from "@radix-ui/themes";
import { createContext, useCallback, useContext, useEffect, useMemo, useState, type ReactNode } from "react";
import { errorText } from "../bridge/errorText";
import * as log from "../bridge/log";
import { SETTINGS_STORE, storeRead, storeWrite } from "../bridge/store";
import type { Environment } from "./records";

const ENVIRONMENT_KEY = "environment";
const DEFAULT_ENVIRONMENT = "Production";

export interface EnvironmentState {
  current: Environment;
  onEnvironmentChanged(value: Environment): void;
}

const EnvironmentContext = createContext<EnvironmentState | null>(null);

async function readEnvironment(): Promise<Environment> {
  try {
    const stored = await storeRead<string>(SETTINGS_STORE, ENVIRONMENT_KEY);
    if (typeof stored === "string" && stored !== "") return stored;
    throw new Error("Environment not set. Fallback to Production.");
  } catch (failure) {
    log.error(`EnvironmentProvider: ${errorText(failure)}`);
    return DEFAULT_ENVIRONMENT;
  }
}

/** The environment every platform command carries; a change rebuilds the page below it. */
export function EnvironmentProvider({ children }: { children: ReactNode }) {
  const [current, setCurrent] = useState<Environment>(DEFAULT_ENVIRONMENT);
  const [loading, setLoading] = useState(true);

  useEffect(() => {
    let alive = true;
    readEnvironment().then((environment) => {
      if (!alive) return;
      setCurrent(environment);
      setLoading(false);
    });
    return () => {
      alive = false;
    };
  }, []);

  const onEnvironmentChanged = useCallback(async (value: Environment) => {
    setLoading(true);
    try {
      await storeWrite(SETTINGS_STORE, ENVIRONMENT_KEY, value);
      setCurrent(value);
    } catch (failure) {
      log.error(`EnvironmentProvider: ${errorText(failure)}`);
    }
    setLoading(false);
  }, []);

  const value = useMemo(() => ({ current, onEnvironmentChanged }), [current, onEnvironmentChanged]);
  if (loading) return <Spinner />;
  return <EnvironmentContext.Provider value={value}>{children}</EnvironmentContext.Provider>;
}

export function useEnvironment(): EnvironmentState {
  const state = useContext(EnvironmentContext);
  if (!state) throw new Error("useEnvironment outside EnvironmentProvider");
  return state;
}
