import { expect, test } from "vitest";
import { repositoryDisplayName } from "../../src/git/displayName";

test.each([
  [{ is_zentrova_project: true, short_name: "my-shop", name: "my-shop" }, "my-shop"],
  [{ is_zentrova_project: false, short_name: "10", name: "0000000a-1b2c-4d5e-8f90-123456789abc" }, "0000000a"],
  [{ is_zentrova_project: false, short_name: "1", name: "plainname" }, "plainname"],
  [{ is_zentrova_project: false, short_name: "1", name: "-leading" }, ""],
])("display name of %o", (record, shown) => {
  expect(repositoryDisplayName({ path: "/w/x", runner: 0, ...record })).toBe(shown);
});
