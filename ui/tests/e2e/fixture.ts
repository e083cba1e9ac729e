import { repository, VarnuPage, WORKSPACE, type StubConfig } from "./varnu";

export const REPO = repository("0000000a-1111-2222-3333-444444444444");
export const ROOT = `${WORKSPACE}/${REPO.name}`;

/** A small workspace repository: folders, dot files, odd names, text, CRLF, an image, a binary. */
export const FILES: Record<string, string | null> = {
  [`${ROOT}/src/index.ts`]: "export const answer = 42;\n",
  [`${ROOT}/src/util.ts`]: "export {};\n",
  [`${ROOT}/.github/workflows/ci.yml`]: "on: push\n",
  [`${ROOT}/Banana.txt`]: "banana\n",
  [`${ROOT}/apple.txt`]: "apple\n",
  [`${ROOT}/README.md`]: "# Title\n",
  [`${ROOT}/.env`]: "X=1\n",
  [`${ROOT}/say "hi".txt`]: "quoted\n",
  [`${ROOT}/back\\slash.txt`]: "slashed\n",
  [`${ROOT}/crlf.txt`]: "one\r\ntwo\r\n",
  [`${ROOT}/logo.png`]: "not really a picture",
  [`${ROOT}/blob.dat`]: null,
};

export function workspace(extra: StubConfig = {}): StubConfig {
  return { repositories: [REPO], files: FILES, folders: [`${ROOT}/docs`], ...extra };
}

/** Chooses the fixture repository in the Git panel, which shows the Explorer. */
export async function openRepository(varnu: VarnuPage): Promise<void> {
  await varnu.page.getByRole("button", { name: "0000000a" }).click();
  await varnu.page.getByText("0000000a", { exact: true }).first().waitFor();
  await varnu.sidePanel().getByRole("list").first().waitFor();
}

export function treeRow(varnu: VarnuPage, path: string) {
  return varnu.sidePanel().locator(`[data-path="${path.replaceAll("\\", "\\\\").replaceAll('"', '\\"')}"]`);
}
