import { invoke } from "../bridge/command";
import type { AccountStatus, OauthRedirect, TokenResponse, UserInfo } from "../state/records";

export const login = (env: string, username: string, password: string) =>
  invoke<AccountStatus>("login", { env, username, password });
export const signup = (env: string, username: string, password: string) =>
  invoke<unknown>("signup", { env, username, password });
export const resendEmailVerification = (env: string, email: string) =>
  invoke<null>("resend_email_verification", { env, email });
export const resendResetPasswordInstruction = (env: string, email: string) =>
  invoke<null>("resend_reset_password_instruction", { env, email });
export const resetPassword = (env: string, token: string, password: string) =>
  invoke<unknown>("reset_password", { env, token, password });
export const getToken = (oauthRedirect: OauthRedirect) => invoke<TokenResponse>("get_token", { oauthRedirect });
export const getProfile = (accessToken: string) => invoke<UserInfo>("get_profile", { accessToken });
export const checkEmailOauth = (env: string, email: string) => invoke<AccountStatus>("check_email_oauth", { env, email });
