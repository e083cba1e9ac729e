import type { Deployment } from "../state/records";

/** Newest first: the platform numbers deployments upwards. */
export function newestFirst(deployments: readonly Deployment[]): Deployment[] {
  return [...deployments].sort((a, b) => b.id - a.id);
}

/** The first and last five characters of a commit hash around "###"; short hashes overlap. */
export function abbreviatedHash(hash: string): string {
  return `${hash.slice(0, 5)}###${hash.slice(-5)}`;
}

export type StatusIcon = "turning" | "stop" | "check" | "none";

export interface StatusLook {
  dot: string;
  icon: StatusIcon;
}

const STATUS_LOOKS: Record<number, StatusLook> = {
  0: { dot: "#f59e0b", icon: "turning" },
  1: { dot: "#ef4444", icon: "stop" },
  2: { dot: "#10b981", icon: "check" },
};

export function statusLook(status: number): StatusLook {
  return STATUS_LOOKS[status] ?? { dot: "#6b7280", icon: "none" };
}

/** The locale's date, a blank, and the time of day with two-digit hours and minutes. */
export function creationTime(createdAt: string, locales?: string | string[]): string {
  const moment = new Date(createdAt);
  const date = moment.toLocaleDateString(locales);
  const time = moment.toLocaleTimeString(locales, { hour: "2-digit", minute: "2-digit" });
  return `${date} ${time}`;
}
