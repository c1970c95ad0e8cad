#!/usr/bin/env python3
"""Checks of the saved-game store through the real binary: store_checks.py CHECK BINARY WORK_DIR

  not-a-file   --prefs naming a folder, a named pipe or a link to a folder exits with status 2 and touches nothing

HOME and the XDG folders live in WORK_DIR, so nothing touches the real home. Exits non-zero, naming each failed
expectation.
"""

import os
import shutil
import stat
import subprocess
import sys

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print(f"store_checks: {message}", file=sys.stderr)
    return condition


def game(binary, *args):
    return [binary, "--headless", "--seed", "1", "--scene", "100", *args]


def run(command, timeout=60, **kwargs):
    return subprocess.run(command, capture_output=True, text=True, timeout=timeout, **kwargs)


# ---------------------------------------------------------------------------------------------------------------


def check_not_a_file(binary, work):
    os.mkfifo(os.path.join(work, "pipe"))
    os.mkdir(os.path.join(work, "folder"))
    os.symlink("folder", os.path.join(work, "link"))
    before = sorted(os.listdir(work))
    for name, kind in [("pipe", stat.S_ISFIFO), ("folder", stat.S_ISDIR), ("link", stat.S_ISDIR)]:
        path = os.path.join(work, name)
        try:
            result = run(game(binary, "--frames", "1", "--prefs", path), timeout=20)
        except subprocess.TimeoutExpired:
            check(False, f"--prefs {name}: the game hung")
            continue
        check(result.returncode == 2, f"--prefs {name}: exit status {result.returncode}, expected 2")
        check("not a regular file" in result.stderr, f"--prefs {name}: no clear message: {result.stderr!r}")
        check(kind(os.stat(path).st_mode), f"--prefs {name}: it is no longer what it was")
        check(sorted(os.listdir(work)) == before, f"--prefs {name}: files changed: {sorted(os.listdir(work))}")
    check(os.path.islink(os.path.join(work, "link")), "the link was replaced")


CHECKS = {
    "not-a-file": check_not_a_file,
}


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in CHECKS:
        print(f"usage: store_checks.py {'|'.join(CHECKS)} BINARY WORK_DIR", file=sys.stderr)
        return 2
    name, binary, work = sys.argv[1:]
    shutil.rmtree(work, ignore_errors=True)
    home = os.path.join(work, "home")
    for folder in ("data", "state", "config"):
        os.makedirs(os.path.join(home, folder))
    os.environ.update(HOME=home, XDG_DATA_HOME=os.path.join(home, "data"), XDG_STATE_HOME=os.path.join(home, "state"),
                      XDG_CONFIG_HOME=os.path.join(home, "config"), LANG="C.UTF-8")
    store_folder = os.path.join(work, "store")
    os.makedirs(store_folder)
    CHECKS[name](binary, store_folder)
    if failures:
        print(f"store_checks: {name}: {len(failures)} failed", file=sys.stderr)
        return 1
    print(f"store_checks: {name} ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
