// Log lines go to a file on disk; secrets that may ride along in a message are masked first.
const SCHEME_SEPARATOR = "://";
// Anchored at the start of the text after a "://": one attempt per separator, so linear overall.
const LEADING_USER_INFO = /^[^\s/?#@]*@/;
const SECRET_JSON_FIELD =
  /("(?:password|password_confirmation|access_token|accessToken|refresh_token|id_token|token|code|client_secret|authorization)"\s*:\s*)"(?:[^"\\]|\\.)*"/gi;
const MASK = "***";

export function redactLogMessage(message: string): string {
  return maskUrlUserInfo(message).replace(SECRET_JSON_FIELD, `$1"${MASK}"`);
}

/**
 * Masks the password and the query's values of a text that is one URL as a whole, such as the
 * Clone dialog's field, as the back end reads it: a ":" before the first "@" (after "://", or from
 * the start in the scp form "user:pw@host:path") starts a password, which may hold "/", "?", "#"
 * and "@", so the user-info runs to the last "@". A host with a port and an "@" later in the path
 * reads the same way: shown too little rather than a secret shown. A user name alone is left to
 * redactLogMessage. The query may carry a token as well ("?access_token=…"): every value in it is
 * masked, and a parameter without "=" whole.
 */
export function redactUrl(url: string): string {
  const scheme = url.indexOf(SCHEME_SEPARATOR);
  const start = scheme < 0 ? 0 : scheme + SCHEME_SEPARATOR.length;
  const firstAt = url.indexOf("@", start);
  if (firstAt < 0 || !url.slice(start, firstAt).includes(":")) return maskQuery(url, start);
  return url.slice(0, start) + MASK + maskQuery(url.slice(url.lastIndexOf("@")), 0);
}

/** The URL with the values of the query that starts at its first "?" from `from` masked. */
function maskQuery(url: string, from: number): string {
  const mark = url.slice(from).search(/[?#]/);
  if (mark < 0 || url[from + mark] !== "?") return url;
  const start = from + mark + 1;
  const hash = url.indexOf("#", start);
  const end = hash < 0 ? url.length : hash;
  const masked = url.slice(start, end).split("&").map(maskParameter).join("&");
  return url.slice(0, start) + masked + url.slice(end);
}

function maskParameter(parameter: string): string {
  const equals = parameter.indexOf("=");
  if (equals < 0) return parameter === "" ? "" : MASK;
  return equals + 1 < parameter.length ? parameter.slice(0, equals + 1) + MASK : parameter;
}

/**
 * Masks the user-info of every "scheme://user-info@" in the text. The page logs what the user
 * types or pastes on every change, so this walks the text once: it splits at "://", and masks the
 * user-info that opens a piece when the piece before ends with a scheme (a letter, then letters,
 * digits, "+", "." or "-"). A single pattern over the whole text would retry from every letter of
 * a long run of scheme characters and take seconds on texts such as "a.a.a.…?".
 */
function maskUrlUserInfo(message: string): string {
  const pieces = message.split(SCHEME_SEPARATOR);
  return pieces
    .map((piece, index) =>
      index > 0 && endsWithScheme(pieces[index - 1]) ? piece.replace(LEADING_USER_INFO, `${MASK}@`) : piece,
    )
    .join(SCHEME_SEPARATOR);
}

function endsWithScheme(text: string): boolean {
  let sawLetter = false;
  for (let index = text.length - 1; index >= 0 && isSchemeChar(text.charCodeAt(index)); index--) {
    sawLetter ||= isLetter(text.charCodeAt(index));
  }
  return sawLetter;
}

function isLetter(c: number): boolean {
  return (c >= 0x61 && c <= 0x7a) || (c >= 0x41 && c <= 0x5a);
}

function isSchemeChar(c: number): boolean {
  return isLetter(c) || (c >= 0x30 && c <= 0x39) || c === 0x2b || c === 0x2e || c === 0x2d;
}
