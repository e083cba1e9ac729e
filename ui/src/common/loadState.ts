import { useCallback, useEffect, useLayoutEffect, useRef, useState } from "react";

export const LOADING = 0;
export const LOADED = 1;
export const FAILED = 2;
export type LoadState = typeof LOADING | typeof LOADED | typeof FAILED;

/**
 * Runs `load` when the view is built (and again on `reload`), keeping the view's load state.
 * `load` absorbs and logs its own failures, handing back what the view should show; an answer
 * that arrives after the view was discarded or reloaded is dropped.
 */
export function useLoad<T>(load: () => Promise<T>, initial: T) {
  const [state, setState] = useState<LoadState>(LOADING);
  const [value, setValue] = useState<T>(initial);
  const generation = useRef(0);
  const latestLoad = useRef(load);
  useLayoutEffect(() => {
    latestLoad.current = load;
  });

  // An answer counts only while no later load has started and the view still lives.
  const start = useCallback(() => {
    const mine = ++generation.current;
    latestLoad.current().then((answer) => {
      if (generation.current !== mine) return;
      setValue(answer);
      setState(LOADED);
    });
  }, []);
  const dropPending = useCallback(() => {
    generation.current++;
  }, []);

  const reload = useCallback(() => {
    setState(LOADING);
    start();
  }, [start]);

  // A view starts out loading, so the first load needs no state change of its own.
  useEffect(() => {
    start();
    return dropPending;
  }, [start, dropPending]);

  return { state, value, reload, setState };
}
