import { useCallback, useEffect, useRef, useState, type ReactNode } from "react";
import { AccountDialogs } from "../account/AccountDialogs";
import { errorJson } from "../bridge/errorText";
import * as log from "../bridge/log";
import { clipboardWriteText } from "../bridge/shell";
import { FAILED, LOADED, LOADING, type LoadState } from "../common/loadState";
import { useAccount } from "../state/AccountProvider";
import type { StoredSetting } from "../state/records";
import { AccountCard } from "./AccountCard";
import { generateSshKey, getSetting, isDebug } from "./commands";
import { DebugSettings } from "./DebugSettings";
import { SshKeyRow } from "./SshKeyRow";

const COPIED = "SSH key copied! Add it to your Git provider.";
const COPY_MESSAGE_MS = 3_000;

function Section({ children, className = "py-16" }: { children: ReactNode; className?: string }) {
  return <section className={className}>{children}</section>;
}

export function SettingsPanel() {
  const { loggedIn, user, accessToken, onLoggedOut } = useAccount();
  const [view, setView] = useState<LoadState>(LOADING);
  const [setting, setSetting] = useState<StoredSetting>();
  const [copyMessage, setCopyMessage] = useState("");
  const [debug, setDebug] = useState(false);
  // Answers that arrive after the panel has gone are dropped, and its pending clearings with it.
  const shown = useRef(true);
  const clearings = useRef<number[]>([]);

  useEffect(() => {
    const pending = clearings.current;
    shown.current = true;
    return () => {
      shown.current = false;
      for (const timer of pending) window.clearTimeout(timer);
    };
  }, []);

  // A step that ends by reading the setting again and showing it; a failure shows the error
  // view and is logged after `failurePrefix`. The step answers false to stop quietly.
  const settle = useCallback(async (step: () => Promise<boolean>, failurePrefix: string) => {
    try {
      if (!(await step())) return;
      const answer = await getSetting();
      if (!shown.current) return;
      setSetting(answer);
      setView(LOADED);
    } catch (failure) {
      if (!shown.current) return;
      log.error(`${failurePrefix}${errorJson(failure)}`);
      setView(FAILED);
    }
  }, []);

  // The start-up steps run again whenever the account changes; until a run ends, the view
  // it started from stays on screen. Overlapping runs are not ordered: the last answer stays.
  useEffect(() => {
    void settle(async () => {
      const flag = await isDebug();
      if (!shown.current) return false;
      setDebug(flag);
      log.debug("Initializing settings...");
      return true;
    }, "Error initializing settings: ");
  }, [settle, loggedIn, user, accessToken]);

  const generate = () => {
    if (!setting) return;
    log.debug("Generating SSH key...");
    setView(LOADING);
    void settle(async () => {
      await generateSshKey(setting.id);
      return true;
    }, "Error generating SSH key: ");
  };

  // Each copy schedules its own clearing, so the first one empties the message.
  const copy = async () => {
    const sshKey = setting?.ssh_key;
    if (sshKey === null || sshKey === undefined) return;
    log.debug("Copying SSH key...");
    try {
      await clipboardWriteText(sshKey);
    } catch (failure) {
      log.error(`Error copying SSH key: ${errorJson(failure)}`);
      return;
    }
    if (!shown.current) return;
    setCopyMessage(COPIED);
    clearings.current.push(window.setTimeout(() => setCopyMessage(""), COPY_MESSAGE_MS));
  };

  let body: ReactNode;
  if (view === LOADING) {
    body = (
      <Section>
        <span className="text-[#dc2626]">Loading...</span>
      </Section>
    );
  } else if (view === FAILED || !setting) {
    body = (
      <Section>
        <span className="text-[#dc2626]">Error</span>
      </Section>
    );
  } else {
    body = (
      <>
        <SshKeyRow
          sshKey={setting.ssh_key}
          copyMessage={copyMessage}
          onCopy={() => void copy()}
          onGenerate={generate}
        />
        <Section className="px-4 pt-4">
          {!loggedIn && <AccountDialogs />}
          {loggedIn && user !== undefined && accessToken !== undefined && (
            <AccountCard user={user} accessToken={accessToken} onLoggedOut={onLoggedOut} />
          )}
        </Section>
      </>
    );
  }

  return (
    <div className="flex min-h-0 flex-1 flex-col items-center overflow-y-auto bg-[#030712]" data-panel="settings">
      {body}
      {debug && (
        <Section className="px-4 pt-4">
          <DebugSettings />
        </Section>
      )}
    </div>
  );
}
