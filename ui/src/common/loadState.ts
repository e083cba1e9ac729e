import { useCallback, useEffect, useRef, useState } from "react";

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
  const loadRef = useRef(load);
  loadRef.current = load;

  const reload = useCallback(() => {
    const mine = ++generation.current;
    setState(LOADING);
    loadRef.current().then((answer) => {
      if (generation.current !== mine) return;
      setValue(answer);
      setState(LOADED);
    });
  }, []);

  useEffect(() => {
    reload();
    return () => {
      generation.current++;
    };
  }, [reload]);

  return { state, value, reload, setState };
}
