# SPDX-License-Identifier: GPL-3.0-or-later
"""Summary of a ctest run from its JUnit file: counts, failures, desktop tests.

  lib-test-summary.py RESULTS.xml [--no-desktop]

Exit status 1 when any test failed or could not run, or no desktop test ran
(unless --no-desktop says the build has none): a missing part of the suite
must not pass for a green run."""

import sys
import xml.etree.ElementTree as ElementTree


def main(path, expect_desktop=True):
    try:
        cases = ElementTree.parse(path).getroot().iter("testcase")
    except (OSError, ElementTree.ParseError) as error:
        print(f"no test results to summarise ({error})")
        return 1
    passed, failed, skipped, not_run, desktop = [], [], [], [], []
    for case in cases:
        name, seconds, status = case.get("name"), float(case.get("time") or 0), case.get("status")
        skip = case.find("skipped")
        if status == "run":
            passed.append(name)
        elif status == "notrun" and skip is not None and skip.get("message") == "SKIP_REGULAR_EXPRESSION_MATCHED":
            skipped.append(name)
        elif status == "notrun":
            not_run.append(f"{name} ({skip.get('message') if skip is not None else 'not run'})")
        else:
            failed.append(f"{name} ({seconds:.1f} s)")
        if name.startswith("desktop."):
            desktop.append(f"  {'ok  ' if status == 'run' else 'FAIL'} {name} {seconds:.1f} s")

    total = len(passed) + len(failed) + len(skipped) + len(not_run)
    print(f"{total} tests: {len(passed)} passed, {len(failed)} failed, {len(not_run)} not run, "
          f"{len(skipped)} skipped")
    if desktop:
        print("desktop tests:")
        print("\n".join(desktop))
    for title, names in (("failed", failed), ("could not run", not_run), ("skipped", skipped)):
        if names:
            print(f"{title}:")
            print("\n".join(f"  {n}" for n in names))
    missing_desktop = expect_desktop and not desktop
    if missing_desktop:
        print("no desktop test ran: the parvane target or tests/desktop is missing from the build")
    return 1 if failed or not_run or missing_desktop or total == 0 else 0


if __name__ == "__main__":
    if len(sys.argv) not in (2, 3) or sys.argv[2:] not in ([], ["--no-desktop"]):
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], expect_desktop="--no-desktop" not in sys.argv[2:]))
