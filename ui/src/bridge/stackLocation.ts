/**
 * Turns a call stack into the location of one frame, as "function@file:line:col", with
 * "<anonymous>" for a frame without a function name. Both the desktop web view's format
 * ("fn@url:1:2") and Chromium's ("    at fn (url:1:2)") are read, since the page runs
 * under both. Native frames and text lines are skipped.
 */
export function stackFrames(stack: string | undefined): string[] {
  if (!stack) return [];
  const frames: string[] = [];
  for (const line of stack.split("\n")) {
    const frame = parseFrame(line.trim());
    if (frame) frames.push(frame);
  }
  return frames;
}

export function frameLocation(stack: string | undefined, depth: number): string | undefined {
  return stackFrames(stack)[depth];
}

const POSITION = /^(.*):(\d+):(\d+)$/;
const ANONYMOUS = "<anonymous>";

function parseFrame(line: string): string | undefined {
  if (line.startsWith("at ")) return parseChromiumFrame(line.slice(3));
  const at = line.lastIndexOf("@", line.search(/:\d+:\d+$/));
  if (at >= 0) return located(line.slice(0, at), line.slice(at + 1));
  // An anonymous frame in the desktop web view may also be the bare position.
  return located("", line);
}

function parseChromiumFrame(body: string): string | undefined {
  const open = body.lastIndexOf(" (");
  if (open >= 0 && body.endsWith(")")) {
    return located(body.slice(0, open).replace(/^async /, ""), body.slice(open + 2, -1));
  }
  return located("", body.replace(/^async /, ""));
}

function located(name: string, position: string): string | undefined {
  const match = POSITION.exec(position);
  if (!match || match[1] === "" || match[1].includes(" ")) return undefined;
  return `${name.trim() || ANONYMOUS}@${position}`;
}
