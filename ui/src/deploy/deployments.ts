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

// A time of day that ends in a zone designator: "Z", or an offset such as "+02:00" or "-0500".
const TIME_WITH_ZONE = /\d{2}:\d{2}(?::\d{2}(?:\.\d+)?)?(?:z|[+-]\d{2}(?::?\d{2})?)$/i;

/**
 * The instant of a deployment's `created_at`. The back end writes it in UTC without a zone
 * ("2024-03-05 09:07:00.5"); the script engine would take such a text for local time, so it is
 * read as UTC. A text with a zone is read as it says.
 */
function deploymentInstant(createdAt: string): Date {
  const text = createdAt.trim();
  if (TIME_WITH_ZONE.test(text)) return new Date(text);
  return new Date(`${text.replace(" ", "T")}Z`);
}

/**
 * The locale's date, a blank, and the time of day with two-digit hours and minutes, in the
 * user's time zone unless another is named.
 */
export function creationTime(createdAt: string, locales?: string | string[], timeZone?: string): string {
  const moment = deploymentInstant(createdAt);
  const date = moment.toLocaleDateString(locales, { timeZone });
  const time = moment.toLocaleTimeString(locales, { hour: "2-digit", minute: "2-digit", timeZone });
  return `${date} ${time}`;
}
