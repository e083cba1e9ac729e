// Log lines go to a file on disk; secrets that may ride along in a message are masked first.
const URL_USER_INFO = /([a-z][a-z0-9+.-]*:\/\/)[^\s/?#@]*@/gi;
const SECRET_JSON_FIELD =
  /("(?:password|password_confirmation|access_token|accessToken|refresh_token|id_token|token|code|client_secret|authorization)"\s*:\s*)"(?:[^"\\]|\\.)*"/gi;
const MASK = "***";

export function redactLogMessage(message: string): string {
  return message.replace(URL_USER_INFO, `$1${MASK}@`).replace(SECRET_JSON_FIELD, `$1"${MASK}"`);
}
