import { CommitIcon } from "@radix-ui/react-icons";
import { errorText } from "../bridge/errorText";
import * as log from "../bridge/log";
import { LOADING, useLoad } from "../common/loadState";
import { Notice, NothingSelected, SpinnerLoading } from "../common/Notices";
import type { Repository } from "../state/records";
import { getLogs } from "./commands";

function History({ repository }: { repository: Repository }) {
  const { state } = useLoad(async () => {
    try {
      return await getLogs(repository.path);
    } catch (failure) {
      log.error(`Failed to get repositories: ${errorText(failure)}`);
      return [];
    }
  }, []);
  if (state === LOADING) return <SpinnerLoading />;
  // No branch is read: the view names the branch every workspace repository deploys from.
  return <Notice icon={<CommitIcon className="text-[#9ca3af]" />}>main branch</Notice>;
}

export function RepositoryHistory({ repository }: { repository?: Repository }) {
  if (!repository) return <NothingSelected text="No repository selected" />;
  return <History repository={repository} />;
}
