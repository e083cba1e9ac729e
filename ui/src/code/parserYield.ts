/**
 * The editor's own background parser works in slices of up to a tenth of a second unless the
 * browser can tell it that input is waiting; this web view cannot, and a typist feels each slice
 * as a stall while a large file is still being read. The editor reads its syntax itself in short
 * slices between keys and frames (`syntaxReadBehind`), so the parser is told that input is always
 * waiting: its own slices stop after one step. The parser looks for this check once, when its
 * module loads, so it is in place before the editor's modules are loaded.
 */
type Scheduling = { isInputPending?: () => boolean };
const browser = navigator as Navigator & { scheduling?: Scheduling };

if (typeof browser.scheduling?.isInputPending !== "function") {
  Object.defineProperty(browser, "scheduling", {
    value: { ...browser.scheduling, isInputPending: () => true },
    configurable: true,
  });
}
