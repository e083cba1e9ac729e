/**
 * Whether a clone URL has the accepted form:
 *   optional "http://" or "https://", then [a-z0-9.-]+, then ".", then [a-z.]{2,6},
 *   then [A-Za-z0-9_ ./-]* up to the end.
 * Checked by hand in one pass plus a bounded look at each dot, so the time stays linear in
 * the text's length; a backtracking regular expression of the same form takes seconds on
 * long texts such as "a.a.a.…?".
 */
export function isAcceptedRepositoryUrl(text: string): boolean {
  const rest = withoutScheme(text);
  const hostEnd = runEnd(rest, 0, isHostChar);
  const tailStart = tailClassStart(rest);
  for (let dot = 1; dot < hostEnd; dot++) {
    if (rest[dot] !== ".") continue;
    // Grow the suffix after this dot one character at a time, at most six.
    for (let length = 1; length <= MAX_SUFFIX; length++) {
      const suffixEnd = dot + 1 + length;
      if (suffixEnd > hostEnd || !isSuffixChar(rest.charCodeAt(suffixEnd - 1))) break;
      if (length >= MIN_SUFFIX && suffixEnd >= tailStart) return true;
    }
  }
  return false;
}

const MIN_SUFFIX = 2;
const MAX_SUFFIX = 6;

function withoutScheme(text: string): string {
  for (const scheme of ["http://", "https://"]) {
    if (text.startsWith(scheme)) return text.slice(scheme.length);
  }
  return text;
}

function runEnd(text: string, from: number, accepts: (code: number) => boolean): number {
  let end = from;
  while (end < text.length && accepts(text.charCodeAt(end))) end++;
  return end;
}

/** The smallest index from which every character belongs to the tail's class. */
function tailClassStart(text: string): number {
  let start = text.length;
  while (start > 0 && isTailChar(text.charCodeAt(start - 1))) start--;
  return start;
}

const isLower = (c: number) => c >= 0x61 && c <= 0x7a;
const isUpper = (c: number) => c >= 0x41 && c <= 0x5a;
const isDigit = (c: number) => c >= 0x30 && c <= 0x39;
const DOT = 0x2e;
const HYPHEN = 0x2d;

function isHostChar(c: number): boolean {
  return isLower(c) || isDigit(c) || c === DOT || c === HYPHEN;
}

function isSuffixChar(c: number): boolean {
  return isLower(c) || c === DOT;
}

function isTailChar(c: number): boolean {
  return isLower(c) || isUpper(c) || isDigit(c) || c === 0x5f || c === 0x20 || c === DOT || c === HYPHEN || c === 0x2f;
}
