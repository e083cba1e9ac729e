import type { Repository } from "../state/records";

/** A platform project by its short name; any other folder by its name up to the first "-". */
export function repositoryDisplayName(repository: Repository): string {
  if (repository.is_zentrova_project) return repository.short_name;
  return repository.name.split("-")[0];
}
