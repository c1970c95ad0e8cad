#!/usr/bin/env python3
"""Checks of the saved-game store through the real binary: store_checks.py CHECK BINARY WORK_DIR

  not-a-file   --prefs naming a folder, a named pipe or a link to a folder exits with status 2 and touches nothing
  killed       runs killed with SIGKILL at random moments while saving never leave a damaged or mixed store,
               and the next run clears the temporary files they left
  second-copy  a second copy of the game on a store in use exits with status 2, naming the first one's process
  disk-full    a final save that fails says the last changes are lost and exits with status 3
  hangup       SIGHUP stops a headless run cleanly, like SIGTERM, with its final save

HOME and the XDG folders live in WORK_DIR, so nothing touches the real home. Exits non-zero, naming each failed
expectation.
"""

import json
import os
import random
import resource
import shutil
import signal
import stat
import subprocess
import sys
import time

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


def script_file(work, name, lines):
    path = os.path.join(work, name)
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")
    return path


def wait_until_running(process, timeout=30):
    """Waits until the paced headless loop runs, waiting for SIGTERM in sigtimedwait: the signal shows as blocked
    between two waits and the process sleeps in that call during one. False when it never gets there."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if process.poll() is not None:
            return False
        try:
            with open(f"/proc/{process.pid}/status") as f:
                blocked = next(line for line in f if line.startswith("SigBlk:"))
            with open(f"/proc/{process.pid}/wchan") as f:
                waiting = f.read() == "do_sigtimedwait"
            if waiting or int(blocked.split()[1], 16) & (1 << (signal.SIGTERM - 1)):
                return True
        except (OSError, StopIteration):
            pass
        time.sleep(0.02)
    return False


def stop(process, sig=signal.SIGTERM):
    if process.poll() is None:
        process.send_signal(sig)
    try:
        out, err = process.communicate(timeout=30)
    except subprocess.TimeoutExpired:
        process.kill()
        out, err = process.communicate()
    return process.returncode, err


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


def check_killed(binary, work):
    """Each save writes one generation number into every key, so a store holding two numbers was mixed."""
    store = os.path.join(work, "prefs.json")
    keys, pads = 40, 4
    last_generation = -1
    kills = 0
    temporaries = set()
    for run_index in range(30):
        lines = []
        for step in range(30):
            generation = (run_index + 1) * 1000 + step
            lines += [f"pref set int Gen{k} {generation}" for k in range(keys)]
            # Large values make each save long enough for kills to land inside it.
            lines += [f"pref set string Pad{k} gen-{generation}-{'x' * 16384}" for k in range(pads)]
            lines += ["frames 31", "print pref.int.Gen0"]
        script = script_file(work, "saving.txt", lines)
        with open(os.path.join(work, "stderr.txt"), "w") as err:
            process = subprocess.Popen(game(binary, "--script", script, "--prefs", store), stdout=subprocess.PIPE,
                                       stderr=err, text=True)
            # Two saves are done; the kill lands somewhere in the third, however fast this build saves.
            first = process.stdout.readline()
            started = time.monotonic()
            process.stdout.readline()
            time.sleep(random.uniform(0.0, time.monotonic() - started))
            if process.poll() is None:
                process.kill()
                kills += 1
            process.communicate()
        check(first.startswith("{"), f"run {run_index + 1} saved nothing before it was killed")
        temporaries |= {n for n in os.listdir(work) if n.startswith("prefs.json.tmp-")}
        check(not any(n.startswith("prefs.json.damaged-") for n in os.listdir(work)),
              f"run {run_index + 1} found a damaged store")

        with open(store, "rb") as f:
            try:
                document = json.loads(f.read().decode("utf-8"))
            except ValueError as e:
                check(False, f"after kill {run_index + 1} the store does not parse: {e}")
                continue
        generations = {document[f"Gen{k}"]["int"] for k in range(keys) if f"Gen{k}" in document}
        generations |= {int(document[f"Pad{k}"]["string"].split("-")[1])
                        for k in range(pads) if f"Pad{k}" in document}
        if not check(len(document) == keys + pads and len(generations) == 1,
                     f"after kill {run_index + 1} the store mixes saves: {len(document)} keys, "
                     f"generations {sorted(generations)}"):
            continue
        generation = generations.pop()
        check(generation >= last_generation, f"after kill {run_index + 1} the store went back to an older save")
        last_generation = generation

    # A run after the kills clears the temporary files they left, and reads the last save.
    script = script_file(work, "read.txt", [f"expect pref.int.Gen0 == {last_generation}"])
    result = run(game(binary, "--script", script, "--prefs", store))
    check(result.returncode == 0, f"the run after the kills exited with {result.returncode}: {result.stderr}")
    left = [n for n in os.listdir(work) if n.startswith("prefs.json.tmp-")]
    check(not left, f"temporary files of killed runs are still there: {left}")
    print(f"store_checks: {kills} runs killed, {len(temporaries)} temporary files left by them, "
          f"last save {last_generation}")


def check_second_copy(binary, work):
    store = os.path.join(work, "prefs.json")
    os.symlink("prefs.json", os.path.join(work, "alias.json"))
    first = subprocess.Popen(game(binary, "--prefs", store), stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                             text=True)
    try:
        if not check(wait_until_running(first), "the first copy did not start"):
            return
        for path in (store, os.path.join(work, "alias.json")):
            second = run(game(binary, "--frames", "1", "--prefs", path))
            check(second.returncode == 2, f"a second copy on {path} exited with {second.returncode}, expected 2")
            check(f"Another copy of the game (process {first.pid}) is using" in second.stderr,
                  f"a second copy on {path} did not say why: {second.stderr!r}")
    finally:
        status, err = stop(first)
    check(status == 0, f"the first copy exited with {status}: {err}")
    after = run(game(binary, "--frames", "1", "--prefs", store))
    check(after.returncode == 0, f"once the first copy ended, another exited with {after.returncode}: {after.stderr}")


def check_disk_full(binary, work):
    store = os.path.join(work, "prefs.json")
    result = run(game(binary, "--script", script_file(work, "first.txt", ["pref set int Kept 1"]), "--prefs", store))
    check(result.returncode == 0, f"the first run exited with {result.returncode}: {result.stderr}")
    with open(store, "rb") as f:
        saved = f.read()

    def small_files():
        # No file may grow past 16 KiB, and the kernel then fails the write instead of sending SIGXFSZ.
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (16384, resource.getrlimit(resource.RLIMIT_FSIZE)[1]))

    script = script_file(work, "big.txt", ["pref set string Big " + "x" * 65536])
    result = run(game(binary, "--script", script, "--prefs", store), preexec_fn=small_files, restore_signals=False)
    check(result.returncode == 3, f"a failed final save exited with {result.returncode}, expected 3")
    check("the last changes are lost" in result.stderr, f"a failed final save was not reported: {result.stderr!r}")
    check("will be retried" not in result.stderr, "a failed final save promised a retry")
    with open(store, "rb") as f:
        check(f.read() == saved, "the failed save changed the store")
    left = [n for n in os.listdir(work) if n.startswith("prefs.json.tmp-")]
    check(not left, f"the failed save left temporary files: {left}")


def check_hangup(binary, work):
    store = os.path.join(work, "prefs.json")
    # The main menu writes its settings into the store as it starts.
    process = subprocess.Popen([binary, "--headless", "--seed", "1", "--scene", "1", "--prefs", store],
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if not check(wait_until_running(process), "the game did not start"):
        stop(process, signal.SIGKILL)
        return
    status, err = stop(process, signal.SIGHUP)
    check(status == 0, f"after SIGHUP the game exited with {status}, expected 0")
    check("citydrive: stopping" in err, f"after SIGHUP the game did not say it stops: {err!r}")
    try:
        with open(store) as f:
            check("currentLanguageN" in json.load(f), "the store lacks what the main menu wrote")
    except (OSError, ValueError) as e:
        check(False, f"no saved store after SIGHUP: {e}")


CHECKS = {
    "not-a-file": check_not_a_file,
    "killed": check_killed,
    "second-copy": check_second_copy,
    "disk-full": check_disk_full,
    "hangup": check_hangup,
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
