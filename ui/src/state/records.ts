// Records as the back end sends them (snake_case keys); the page hands them back unchanged.

export type Environment = string;

export interface Repository {
  is_zentrova_project: boolean;
  short_name: string;
  name: string;
  path: string;
  runner: number;
}

export interface Project {
  id: number;
  name: string;
  runner: number;
  repository?: string | null;
  [key: string]: unknown;
}

export interface User {
  email?: string;
  [key: string]: unknown;
}

export type FileKind = "file" | "directory";

export interface FileEntry {
  id: string;
  name: string;
  kind: FileKind | string;
  path: string;
}

export const RUNNERS = [
  { value: 0, label: "NodeJs" },
  { value: 1, label: "Ruby" },
  { value: 2, label: "Swift" },
] as const;

export interface Deployment {
  id: number;
  project_id?: number;
  commit_hash: string;
  status: number;
  created_at: string;
  [key: string]: unknown;
}

export interface StoredSetting {
  id: string;
  haptic_feedback?: boolean;
  ssh_key: string | null;
}

/** The platform's answer about an account: "NotFound", or one object key naming the state. */
export type AccountStatus = "NotFound" | { Ready: { access_token: string } } | { Incomplete: { status: number } };

/** The query of Google's loopback redirect, as the shell's listener emits it. */
export interface OauthRedirect {
  code: string;
  scope?: string;
  authuser?: number;
  prompt?: string;
}

export interface TokenResponse {
  access_token: string;
  refresh_token?: string | null;
  [key: string]: unknown;
}

export interface UserInfo {
  email: string;
  [key: string]: unknown;
}
