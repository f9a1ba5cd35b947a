#!/usr/bin/env python3
"""The test command's closing lines, from the statuses of its parts and the JUnit files of its
ctest runs.

    test_summary.py [--parts FILE] RUN.xml...

FILE holds one line per part of the test command (tools/test.sh): its exit status, its name,
its log and the JUnit file it wrote if it ran tests, separated by tabs (the last two may be
left out). Prints first the end of the output of every failed test, and the end of the log of
every failed part whose failure no failed test explains; then the totals over all runs; when
tests were skipped, one line that says why (the reason each skipped test gave, with how many
skipped for it); then the name of every failed test, with its run, and of every failed part.
A test that ctest could not start (its program missing, a fixture failed) is failed, not
skipped. Exits 1 when a part failed, a run holds no test at all, or a test failed.
"""
import argparse
import ast
import collections
import os
import re
import sys
import xml.etree.ElementTree as ElementTree

# How ctest marks a test it skipped on purpose (SKIP_RETURN_CODE, SKIP_REGULAR_EXPRESSION);
# any other reason for not running a test is a failure.
SKIPPED_ON_PURPOSE = "SKIP_"


# How many lines of a failed test's output, or of a failed part's log, the end shows.
TAIL_LINES = 20

# A script's unittest runner writes each skipped test as "NAME (CLASS) ... skipped 'REASON'",
# the reason as Python writes a string.
UNITTEST_SKIP = re.compile(r" \.\.\. skipped ('.*'|\".*\")$")


def skip_reason(case):
    """Why a skipped test skipped: the message a GoogleTest case printed (the line after its
    "Skipped"), the reasons a unittest script's tests gave, or else the test's last line of
    output (a script that only says why and exits with ctest's SKIP_RETURN_CODE)."""
    lines = [line.strip() for line in (case.findtext("system-out") or "").splitlines()]
    for i, line in enumerate(lines):
        if line.endswith(": Skipped") and i + 1 < len(lines) and lines[i + 1]:
            return lines[i + 1]
    reasons = []
    for line in lines:
        match = UNITTEST_SKIP.search(line)
        if match:
            reason = ast.literal_eval(match.group(1))
            if reason not in reasons:
                reasons.append(reason)
    if reasons:
        return "; ".join(reasons)
    said = [line for line in lines if line]
    return said[-1] if said else "no reason given"


def outcome(case):
    """passed, skipped or failed, and for a test that did not run, why."""
    skipped = case.find("skipped")
    if skipped is not None:
        message = skipped.get("message", "")
        if message.startswith(SKIPPED_ON_PURPOSE):
            return "skipped", skip_reason(case)
        return "failed", "not run: " + (message or "no reason given")
    if case.find("failure") is not None or case.find("error") is not None:
        return "failed", None
    return "passed", None


Part = collections.namedtuple("Part", "name status log junit")


def read_parts(path):
    """Each part, in the order they ran."""
    parts = []
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            status, name, log, junit = (line.rstrip("\n").split("\t") + ["", ""])[:4]
            parts.append(Part(name, int(status), log, junit))
    return parts


def print_tail(heading, text):
    lines = text.rstrip("\n").splitlines()[-TAIL_LINES:]
    print(heading)
    for line in lines:
        print("    " + line)


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("--parts")
    parser.add_argument("runs", nargs="*")
    args = parser.parse_args(argv)

    passed = 0
    reasons = collections.Counter()
    failed = []  # (run, test, why)
    empty = []
    runs_with_failures = set()
    for path in args.runs:
        run = os.path.splitext(os.path.basename(path))[0]
        cases = ElementTree.parse(path).getroot().findall("testcase")
        if not cases:
            empty.append(path)
        for case in cases:
            result, why = outcome(case)
            if result == "skipped":
                reasons[why] += 1
            elif result == "failed":
                failed.append((run, case.get("name"), why))
                runs_with_failures.add(os.path.abspath(path))
                print_tail("--- failed test (%s): %s, the end of its output:" %
                           (run, case.get("name")), case.findtext("system-out") or "")
            else:
                passed += 1
    failed_parts = [part for part in (read_parts(args.parts) if args.parts else [])
                    if part.status != 0]
    for part in failed_parts:
        explained = part.junit and os.path.abspath(part.junit) in runs_with_failures
        if part.log and not explained and os.path.exists(part.log):
            with open(part.log, encoding="utf-8", errors="replace") as log:
                print_tail("--- failed part: %s, the end of its log (%s):" %
                           (part.name, part.log), log.read())

    skipped = sum(reasons.values())
    print(f"tests: {passed} passed, {skipped} skipped, {len(failed)} failed")
    if reasons:
        why = "; ".join(f"{count} as {reason}" for reason, count in reasons.most_common())
        print(f"skipped, not failed: {why}")
    for run, test, why in failed:
        print(f"failed test ({run}): {test}" + (f" ({why})" if why else ""))
    for path in empty:
        print(f"no test ran in {path}")
    for part in failed_parts:
        log = f", log: {part.log}" if part.log else ""
        print(f"failed part: {part.name} (exit status {part.status}{log})")
    return 1 if failed or empty or failed_parts else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
