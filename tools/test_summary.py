#!/usr/bin/env python3
"""The test command's closing lines, from the JUnit files of its ctest runs.

    test_summary.py RUN.xml...

Prints the totals over all runs, then, when tests were skipped, one line that says why: the
message each skipped GoogleTest case gave (the line after its "Skipped"), with how many
skipped for it. Exits 1 when a run holds no test at all or a failed one.
"""
import collections
import sys
import xml.etree.ElementTree as ElementTree


def skip_reason(case):
    """The message a skipped GoogleTest case printed, or a word that it gave none."""
    out = case.findtext("system-out") or ""
    lines = out.splitlines()
    for i, line in enumerate(lines):
        if line.endswith(": Skipped") and i + 1 < len(lines) and lines[i + 1].strip():
            return lines[i + 1].strip()
    return "no reason given"


def main(paths):
    passed = failed = 0
    reasons = collections.Counter()
    empty = []
    for path in paths:
        cases = ElementTree.parse(path).getroot().findall("testcase")
        if not cases:
            empty.append(path)
        for case in cases:
            if case.find("skipped") is not None:
                reasons[skip_reason(case)] += 1
            elif case.find("failure") is not None or case.find("error") is not None:
                failed += 1
            else:
                passed += 1
    skipped = sum(reasons.values())
    print(f"tests: {passed} passed, {skipped} skipped, {failed} failed")
    if reasons:
        why = "; ".join(f"{count} as {reason}" for reason, count in reasons.most_common())
        print(f"skipped, not failed: {why}")
    for path in empty:
        print(f"no test ran in {path}", file=sys.stderr)
    return 1 if failed or empty else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
