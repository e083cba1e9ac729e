import { invoke } from "../bridge/command";
import type { StoredSetting } from "../state/records";

export const isDebug = () => invoke<boolean>("is_debug");
export const getSetting = () => invoke<StoredSetting>("get_setting");
export const generateSshKey = (id: string) => invoke<unknown>("generate_ssh_key", { id });
export const logout = (env: string, accessToken: string) => invoke<null>("logout", { env, accessToken });
export const removeAccount = (env: string, accessToken: string) => invoke<null>("remove_account", { env, accessToken });
