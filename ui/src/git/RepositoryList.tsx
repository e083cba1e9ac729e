import { errorText } from "../bridge/errorText";
import * as log from "../bridge/log";
import { ListColumn, ListHeading, ListSeparator, ScrollList } from "../common/CardList";
import { LOADING, useLoad } from "../common/loadState";
import { TurningLoading } from "../common/Notices";
import type { Repository } from "../state/records";
import { getListRepositories } from "./commands";
import { repositoryDisplayName } from "./displayName";
import { RepositoryActions } from "./RepositoryActions";
import { RunnerCard } from "./RunnerCard";

async function listRepositories(): Promise<Repository[]> {
  try {
    return await getListRepositories();
  } catch (failure) {
    log.error(`Failed to get repositories: ${errorText(failure)}`);
    return [];
  }
}

export function RepositoryList({ callback }: { callback(repository: Repository): void }) {
  const { state, value: repositories, reload } = useLoad(listRepositories, []);
  if (state === LOADING) return <TurningLoading />;
  if (repositories.length === 0) return <RepositoryActions onCreated={reload} />;
  return (
    <ListColumn>
      <ListHeading>Repositories</ListHeading>
      <RepositoryActions onCreated={reload} />
      <ListSeparator />
      <ScrollList label="Repositories">
        {repositories.map((repository) => (
          <RunnerCard
            key={repository.path}
            label={repositoryDisplayName(repository)}
            runner={repository.runner}
            onPress={() => callback(repository)}
          />
        ))}
      </ScrollList>
    </ListColumn>
  );
}
