import { invoke } from "./command";
import { redactLogMessage } from "./redact";
import { frameLocation } from "./stackLocation";

const DEBUG = 2;
const ERROR = 5;

// Frame 0 is `debug` or `error` itself, where the stack is taken; frame 1 asked for the line.
const CALLER_DEPTH = 1;

function send(level: number, message: string, stack: string | undefined): void {
  const location = frameLocation(stack, CALLER_DEPTH);
  invoke("plugin:log|log", { level, message: redactLogMessage(message), location }).catch(() => {
    // A line that cannot be delivered is dropped: logging never disturbs the page.
  });
}

export function debug(message: string): void {
  send(DEBUG, message, new Error().stack);
}

export function error(message: string): void {
  send(ERROR, message, new Error().stack);
}
