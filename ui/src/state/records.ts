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
