import { createElement, useEffect, useState, type ComponentType } from "react";
import { errorText } from "../bridge/errorText";
import * as log from "../bridge/log";

/**
 * A component whose module loads the first time it is rendered: what the first screen does not
 * show stays out of the script the page parses before its first paint. It renders nothing until
 * the module is in (a local load, a few milliseconds), then the same as the component itself.
 * No Suspense boundary: its reveal waits on timers, and the page must not depend on them.
 */
export function lazyComponent<P extends object>(load: () => Promise<ComponentType<P>>): ComponentType<P> {
  let loaded: ComponentType<P> | undefined;
  let loading: Promise<ComponentType<P>> | undefined;
  return function LazyComponent(props: P) {
    const [, setLoaded] = useState(loaded !== undefined);
    useEffect(() => {
      if (loaded) return;
      let mounted = true;
      loading ??= load().then((component) => (loaded = component));
      loading.then(
        () => mounted && setLoaded(true),
        (failure) => {
          loading = undefined;
          log.error(`Cannot load a part of the page: ${errorText(failure)}`);
        },
      );
      return () => void (mounted = false);
    }, []);
    return loaded ? createElement(loaded, props) : null;
  };
}
