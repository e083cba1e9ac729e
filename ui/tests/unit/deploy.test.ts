import { describe, expect, test } from "vitest";
import { abbreviatedHash, creationTime, newestFirst, statusLook } from "../../src/deploy/deployments";
import type { Deployment } from "../../src/state/records";

const deployment = (id: number): Deployment => ({ id, commit_hash: "h", status: 2, created_at: "2024-01-01T00:00:00Z" });

describe("deployment cards", () => {
  test.each([
    ["0123456789abcdef0123456789abcdef01234567", "01234###34567"],
    ["abc", "abc###abc"],
    ["", "###"],
    ["abcdefghij", "abcde###fghij"],
  ])("hash %j is shown as %j", (hash, shown) => {
    expect(abbreviatedHash(hash)).toBe(shown);
  });

  test("a full hash shortens to 13 characters", () => {
    expect(abbreviatedHash("f".repeat(40))).toHaveLength(13);
  });

  test.each([
    [0, "#f59e0b", "turning"],
    [1, "#ef4444", "stop"],
    [2, "#10b981", "check"],
    [9, "#6b7280", "none"],
    [-1, "#6b7280", "none"],
  ])("status %i: dot %s, icon %s", (status, dot, icon) => {
    expect(statusLook(status)).toEqual({ dot, icon });
  });

  test("newest first by id, leaving the answer itself alone", () => {
    const answer = [deployment(3), deployment(7), deployment(5)];
    expect(newestFirst(answer).map((d) => d.id)).toEqual([7, 5, 3]);
    expect(answer.map((d) => d.id)).toEqual([3, 7, 5]);
  });

  // The back end writes a deployment's time in UTC with no zone; a zone east of UTC shows it later.
  test.each([
    ["2024-03-05 09:07:00", "3/5/2024 10:07 AM"],
    ["2024-03-05 09:07:00.500", "3/5/2024 10:07 AM"],
    ["2024-03-05 09:07:00.123456789", "3/5/2024 10:07 AM"],
    ["2024-03-05 23:30:00", "3/6/2024 12:30 AM"],
    ["2024-03-05T09:07:00Z", "3/5/2024 10:07 AM"],
    ["2024-03-05T09:07:00.5z", "3/5/2024 10:07 AM"],
    ["2024-03-05T10:07:00+01:00", "3/5/2024 10:07 AM"],
    ["2024-03-05T04:07:00-0500", "3/5/2024 10:07 AM"],
  ])("created at %j is shown in Berlin as %j", (createdAt, shown) => {
    expect(creationTime(createdAt, "en-US", "Europe/Berlin")).toBe(shown);
  });

  test("the creation time: the locale's date, a blank, two-digit hours and minutes", () => {
    const text = creationTime("2024-03-05T09:07:00Z", "en-GB");
    expect(text).toMatch(/^\d{2}\/\d{2}\/2024 \d{2}:\d{2}$/);
    const local = new Date("2024-03-05T09:07:00Z");
    expect(text.endsWith(`${String(local.getHours()).padStart(2, "0")}:07`)).toBe(true);
  });
});
