import { host } from "./host";

export type CommandArgs = Record<string, unknown>;

/**
 * Calls a back-end or shell command. Keys whose value is absent are left out, so the bridge
 * itself refuses a call that misses a required argument; the promise rejects with the raw
 * JSON error value (a string or an object), never an Error wrapper.
 */
export function invoke<T>(cmd: string, args: CommandArgs = {}): Promise<T> {
  return host().invoke(cmd, withoutAbsentValues(args)) as Promise<T>;
}

export function withoutAbsentValues(args: CommandArgs): CommandArgs {
  const present: CommandArgs = {};
  for (const [key, value] of Object.entries(args)) {
    if (value !== undefined && value !== null) present[key] = value;
  }
  return present;
}
