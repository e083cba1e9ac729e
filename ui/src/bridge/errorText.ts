/**
 * The text of a failure as log lines show it: a text error as it stands, the page's own
 * exceptions as "Type: message", any other value as its JSON text.
 */
export function errorText(error: unknown): string {
  if (typeof error === "string") return error;
  if (error instanceof Error) return `${error.name}: ${error.message}`;
  return errorJson(error);
}

/** The JSON text of a failure, so a text error is written in double quotes. */
export function errorJson(error: unknown): string {
  if (error instanceof Error) return JSON.stringify(`${error.name}: ${error.message}`);
  const text = JSON.stringify(error);
  return text === undefined ? String(error) : text;
}
