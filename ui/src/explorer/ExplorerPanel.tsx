import { ChevronRightIcon, InfoCircledIcon } from "@radix-ui/react-icons";
import { Text } from "@radix-ui/themes";
import * as log from "../bridge/log";
import { PanelScroll } from "../common/CardList";
import { FAILED, LOADING, useLoad } from "../common/loadState";
import { NothingSelected, PanelBody, SpinnerLoading } from "../common/Notices";
import { repositoryDisplayName } from "../git/displayName";
import type { FileEntry, Repository } from "../state/records";
import { loadFolder } from "./fileOps";
import { FileTree } from "./FileTree";

export interface ExplorerPanelProps {
  repo?: Repository;
  callback(entry: FileEntry): void;
}

function RepositoryTree({ repo, callback }: { repo: Repository; callback(entry: FileEntry): void }) {
  const { state, value: entries } = useLoad(async (): Promise<FileEntry[] | undefined> => {
    try {
      const listed = await loadFolder(`${repo.path}/`);
      log.debug(`Files loaded: ${listed.length}`);
      return listed;
    } catch {
      return undefined;
    }
  }, []);

  if (state === LOADING) return <SpinnerLoading />;
  if (state === FAILED || entries === undefined) {
    return (
      <div className="flex flex-col items-center gap-2">
        <InfoCircledIcon className="text-[#ef4444]" />
        <Text size="2" className="text-[#f87171]">
          Error loading repository
        </Text>
      </div>
    );
  }
  return (
    <>
      {entries.length > 0 && (
        <div className="mb-2 flex flex-row items-center gap-2 rounded-[6px] border border-[#374151] bg-[#111827] p-2">
          <ChevronRightIcon width={12} height={12} className="text-[#9ca3af]" />
          <Text size="2" className="uppercase tracking-[0.05em] text-[#d1d5db]">
            {repositoryDisplayName(repo)}
          </Text>
        </div>
      )}
      <PanelScroll>
        <div className="pr-2">
          {entries.length === 0 ? (
            <p className="my-8 text-center text-[12px] text-[#9ca3af]">No files found</p>
          ) : (
            <FileTree entries={entries} onTopLevelFileOpened={callback} />
          )}
        </div>
      </PanelScroll>
    </>
  );
}

export function ExplorerPanel({ repo, callback }: ExplorerPanelProps) {
  return (
    <PanelBody>
      {repo ? (
        // A new repository builds a new tree, which lists its root afresh.
        <RepositoryTree key={repo.path} repo={repo} callback={callback} />
      ) : (
        <NothingSelected text="No repository selected" />
      )}
    </PanelBody>
  );
}
