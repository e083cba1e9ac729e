/**
 * Work that must wait until the frame showing the latest change is on its way to the screen: the
 * editor's save of a whole file, which for a large file takes longer than a frame. Each piece runs
 * once, in the order handed in. A message posted from an animation frame is handled after that
 * frame is painted (without a timer's delay); a page that is not drawn gets no animation frames,
 * so a timer runs the work then.
 */
const waiting: Array<() => void> = [];
const LATEST_MS = 100;
const painted = new MessageChannel();
painted.port1.onmessage = () => runWaiting();

function runWaiting() {
  for (const work of waiting.splice(0)) work();
}

export function afterPaint(work: () => void): void {
  waiting.push(work);
  if (waiting.length > 1) return;
  requestAnimationFrame(() => painted.port2.postMessage(undefined));
  setTimeout(runWaiting, LATEST_MS);
}
