import { describe, expect, test } from "vitest";
import { isAcceptedRepositoryUrl } from "../../src/git/repositoryUrl";

// The accepted form written as a plain expression: an oracle for short texts only, where
// its backtracking stays cheap.
const ORACLE = /^(https?:\/\/)?[a-z0-9.-]+\.[a-z.]{2,6}[A-Za-z0-9_ ./-]*$/;

describe("repository URL check", () => {
  test.each([
    "https://github.com/a/b",
    "http://git.varnu.test/repo.git",
    "github.com/a/b",
    "a.bc",
    "a.b.",
    "a.bcdefgh",
    "x.io/Path With Space",
    "my-host.example.org/Team_1/repo-2.git",
    "https://a..bc",
  ])("accepts %j", (url) => {
    expect(isAcceptedRepositoryUrl(url)).toBe(true);
    expect(ORACLE.test(url)).toBe(true);
  });

  test.each([
    "",
    "a.b",
    ".bc",
    "Github.com/a",
    "HTTPS://github.com/a",
    "https://github.com:443/a",
    "git@github.com:a/b",
    "https://user:secret@github.com/a",
    "https://ex.com/a?b",
    "https://ex.com/a#b",
    "https://ex.com/%20",
    "https://exämple.com",
    "localhost/x",
    "127.0.0.1/x",
    "ftp://a.com",
    "https://",
    "github.c0m",
  ])("refuses %j", (url) => {
    expect(isAcceptedRepositoryUrl(url)).toBe(false);
    expect(ORACLE.test(url)).toBe(false);
  });

  // A pasted text of any length is checked on every change. The plain expression backtracks for
  // minutes on these texts; the checker's single pass is done at once, well inside the test's
  // time limit.
  const run = "a.".repeat(50_000);
  test.each([
    ["a long run and a '?'", run + "?", false],
    ["a long run of host labels", run + "io", true],
    ["a long tail", "https://h.io/" + run, true],
    ["a run four times longer", run.repeat(4) + "?", false],
  ])("%s is checked at once", (_name, url, accepted) => {
    expect(isAcceptedRepositoryUrl(url)).toBe(accepted);
  });

  test("agrees with the plain expression on many short random texts", () => {
    const alphabet = "ab.-/:?Z9 _@h";
    let seed = 12345;
    const next = () => (seed = (seed * 1103515245 + 12345) % 2 ** 31);
    for (let round = 0; round < 20_000; round++) {
      const length = next() % 12;
      let text = next() % 5 === 0 ? "https://" : "";
      for (let i = 0; i < length; i++) text += alphabet[next() % alphabet.length];
      expect(isAcceptedRepositoryUrl(text), text).toBe(ORACLE.test(text));
    }
  });
});
