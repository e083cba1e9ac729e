import { useCallback, useState } from "react";
import * as log from "../bridge/log";
import { CodeArea } from "../code/CodeArea";
import { AccountProvider } from "../state/AccountProvider";
import { EnvironmentProvider } from "../state/EnvironmentProvider";
import { OpenedFilesProvider } from "../state/OpenedFilesProvider";
import type { Repository } from "../state/records";
import { Sidebar } from "./Sidebar";
import { TitleBar } from "./TitleBar";

/**
 * The page's root layout. What it holds (the side panel's open flag and the code area's
 * repository) survives the rebuilds that an environment change or a sign-in causes below.
 */
export function AppFrame() {
  const [expanded, setExpanded] = useState(true);
  const [codeAreaRepository, setCodeAreaRepository] = useState<Repository>();

  const onCodeAreaClicked = useCallback(() => {
    log.debug("Code area clicked.");
    setExpanded(false);
  }, []);

  return (
    <EnvironmentProvider>
      <AccountProvider>
        <OpenedFilesProvider>
          <TitleBar />
          {/* Clipped, not hidden: a hidden overflow can still be scrolled by a script, which is how
              the editor's caret-following used to push the tab and activity bars out of sight. */}
          <main id="editor" className="flex h-screen flex-row items-start overflow-clip bg-secondary pt-[27px]">
            <Sidebar expanded={expanded} setExpanded={setExpanded} onRepositoryChosen={setCodeAreaRepository} />
            <CodeArea selectedRepository={codeAreaRepository} onCodeAreaClicked={onCodeAreaClicked} />
          </main>
        </OpenedFilesProvider>
      </AccountProvider>
    </EnvironmentProvider>
  );
}
