import { Button, Flex, Spinner } from "@radix-ui/themes";
import { useState } from "react";
import { errorText } from "../bridge/errorText";
import * as log from "../bridge/log";
import { redactUrl } from "../bridge/redact";
import { lazyComponent } from "../common/lazyComponent";
import { gitClone, initProject } from "./commands";
import { isAcceptedRepositoryUrl } from "./repositoryUrl";

const CloneDialog = lazyComponent(() => import("./CloneDialog").then((module) => module.CloneDialog));
const NewProjectDialog = lazyComponent(() => import("./NewProjectDialog").then((module) => module.NewProjectDialog));

/** Clone by URL and New Project; `onCreated` reloads the list after a new project. */
export function RepositoryActions({ onCreated }: { onCreated(): void }) {
  const [busy, setBusy] = useState(false);
  const [runner, setRunner] = useState(0);
  // The URL text outlives the dialog: after a failed clone "Clone" retries it.
  const [urlText, setUrlText] = useState("");
  const [field, setField] = useState("");
  const [cloneOpen, setCloneOpen] = useState(false);
  const [newOpen, setNewOpen] = useState(false);
  // A dialog's module loads when it first opens; it stays mounted after, so it can animate shut.
  const [cloneUsed, setCloneUsed] = useState(false);
  const [newUsed, setNewUsed] = useState(false);
  const [message, setMessage] = useState<string>();

  const openClone = () => {
    setField("");
    setCloneUsed(true);
    setCloneOpen(true);
  };

  const typeUrl = (text: string) => {
    log.debug(`Entered repository URL: ${redactUrl(text)}`);
    setField(text);
    setUrlText(text);
  };

  const clone = async () => {
    if (urlText === "") return setMessage("Repository URL is required.");
    if (!isAcceptedRepositoryUrl(urlText)) return setMessage("Invalid repository URL.");
    setCloneOpen(false);
    setBusy(true);
    try {
      await gitClone(urlText);
      setBusy(false);
    } catch (failure) {
      setBusy(false);
      setMessage("Failed to clone repository.");
      openClone();
      log.error(`Failed to clone repository: ${errorText(failure)}`);
    }
  };

  const openNewProject = () => {
    setRunner(0);
    setNewUsed(true);
    setNewOpen(true);
  };

  const chooseRunner = (value: number) => {
    log.debug(`Selected runner type: ${value}`);
    setRunner(value);
  };

  const create = async () => {
    setNewOpen(false);
    log.debug(`Creating new repository... ${runner}`);
    setBusy(true);
    try {
      await initProject(runner);
      setBusy(false);
      onCreated();
    } catch (failure) {
      log.error(`Failed to initialize repository: ${errorText(failure)}`);
      setBusy(false);
    }
  };

  return (
    <>
      {busy ? (
        <Flex justify="center">
          <Spinner size="3" className="text-[#3b82f6]" aria-label="Working" />
        </Flex>
      ) : (
        <Flex direction="row" gap="4" align="center">
          <Button variant="soft" color="blue" onClick={openClone}>
            Clone
          </Button>
          <Button variant="soft" color="blue" onClick={openNewProject}>
            New Project
          </Button>
        </Flex>
      )}
      {cloneUsed && (
        <CloneDialog
          open={cloneOpen}
          message={message}
          field={field}
          onFieldChange={typeUrl}
          onCancel={() => setCloneOpen(false)}
          onClone={() => void clone()}
        />
      )}
      {newUsed && (
        <NewProjectDialog
          open={newOpen}
          runner={runner}
          onRunnerChange={chooseRunner}
          onCancel={() => setNewOpen(false)}
          onCreate={() => void create()}
        />
      )}
    </>
  );
}
