#!/usr/bin/env python3
"""Checks the saved-game formats against the real game, from an implementation of our own.

Usage: prefs_interop.py GAME_BINARY DATA_DIR [WORK_DIR]

The preference file, the array layer and the secure store are written and read here with the standard library
and the openssl command line (for DES), never with the game's code. Two runs of the headless game check both
directions: the game saves and we decode, then we save and the game reads (and saves again for what it reads
only into its own state). Exits non-zero, naming each mismatch, when the two sides disagree.
"""

import base64
import decimal
import hashlib
import json
import math
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

# ---------------------------------------------------------------------------------------------------------------
# Floats


def f32(value):
    """The float32 nearest to value."""
    return struct.unpack("<f", struct.pack("<f", value))[0]


def shortest_digits(value):
    """The fewest significant digits that read back to this float32."""
    for digits in range(1, 10):
        if f32(float(f"{value:.{digits}g}")) == value:
            return digits
    return 9


def float_text(value):
    """Invariant decimal text that reads back to the same float32, with as few digits as that takes."""
    text = f"{value:.{shortest_digits(value)}g}"
    exponent = decimal.Decimal(text).adjusted()
    return format(decimal.Decimal(text), "f") if -5 <= exponent < 16 else text


INVARIANT_NUMBER = re.compile(r"-?[0-9]+(\.[0-9]+)?([eE][-+]?[0-9]+)?")


def significant_digits(text):
    mantissa = re.split(r"[eE]", text)[0].lstrip("-").replace(".", "")
    return max(1, len(mantissa.strip("0")))


# ---------------------------------------------------------------------------------------------------------------
# The preference file: {"key": {"int": 1}, "key2": {"float": 0.5}, "key3": {"string": "text"}}


class Prefs:
    def __init__(self, entries=None):
        self.entries = dict(entries or {})  # key -> (kind, value)

    @staticmethod
    def read(path):
        with open(path, encoding="utf-8") as f:
            document = json.load(f)
        if not isinstance(document, dict):
            raise ValueError(f"{path}: not a JSON object")
        prefs = Prefs()
        for key, entry in document.items():
            if not isinstance(entry, dict) or len(entry) != 1:
                raise ValueError(f"{path}: entry {key!r} is not an object with one kind")
            (kind, value), = entry.items()
            if kind == "int" and type(value) is int and -2**31 <= value < 2**31:
                prefs.entries[key] = ("int", value)
            elif kind == "float" and type(value) in (int, float):
                prefs.entries[key] = ("float", f32(float(value)))
            elif kind == "string" and isinstance(value, str):
                prefs.entries[key] = ("string", value)
            else:
                raise ValueError(f"{path}: entry {key!r} has a bad {kind!r} value {value!r}")
        return prefs

    def write(self, path):
        lines = []
        for key, (kind, value) in sorted(self.entries.items()):
            if kind == "float":
                text = float_text(value)
                if "." not in text and "e" not in text:
                    text += ".0"
            else:
                text = json.dumps(value, ensure_ascii=False)
            lines.append(f"  {json.dumps(key, ensure_ascii=False)}: {{{json.dumps(kind)}: {text}}}")
        with open(path, "w", encoding="utf-8") as f:
            f.write("{\n" + ",\n".join(lines) + "\n}\n")

    def set(self, key, kind, value):
        self.entries[key] = (kind, f32(value) if kind == "float" else value)

    def get(self, key, kind):
        entry = self.entries.get(key)
        if entry is None:
            raise KeyError(f"no saved key {key!r}")
        if entry[0] != kind:
            raise KeyError(f"saved key {key!r} holds a {entry[0]}, not a {kind}")
        return entry[1]


# ---------------------------------------------------------------------------------------------------------------
# The array layer: Base64 of a kind byte and little-endian 4-byte components; booleans are the integers 1 and 0.

FLOAT_ARRAY, INT_ARRAY, VECTOR3_ARRAY = 0, 1, 5
ARRAY_FORMATS = {FLOAT_ARRAY: "f", INT_ARRAY: "i", VECTOR3_ARRAY: "fff"}


def encode_array(kind, elements):
    fmt = ARRAY_FORMATS[kind]
    flat = [c for e in elements for c in (e if len(fmt) > 1 else (e,))]
    return base64.b64encode(bytes([kind]) + struct.pack(f"<{len(flat)}{fmt[0]}", *flat)).decode("ascii")


def decode_array(kind, text):
    raw = base64.b64decode(text, validate=True)
    if not raw or raw[0] != kind:
        raise ValueError(f"kind byte {raw[:1].hex() or 'missing'}, expected {kind:02x}")
    size = 4 * len(ARRAY_FORMATS[kind])
    if (len(raw) - 1) % size:
        raise ValueError(f"{len(raw) - 1} element bytes do not fit {size}-byte elements")
    flat = struct.unpack(f"<{(len(raw) - 1) // 4}{ARRAY_FORMATS[kind][0]}", raw[1:])
    if kind == VECTOR3_ARRAY:
        return [tuple(flat[i:i + 3]) for i in range(0, len(flat), 3)]
    return list(flat)


# ---------------------------------------------------------------------------------------------------------------
# The secure store: MD5 of key + salt as the stored key, DES-CBC/PKCS#7 of the UTF-16LE text as the value.


class SecureStore:
    def __init__(self, data_dir):
        with open(os.path.join(data_dir, "settings.json"), encoding="utf-8") as f:
            settings = json.load(f)["securePrefs"]
        self.salt = settings["salt"]
        self.key_hex = settings["key"]
        self.iv_hex = settings["iv"]
        for name, value in (("key", self.key_hex), ("iv", self.iv_hex)):
            if not re.fullmatch(r"[0-9a-fA-F]{16}", value):
                raise ValueError(f"settings.json: securePrefs.{name} is not 8 bytes of hex")
        self.openssl = shutil.which("openssl")
        if not self.openssl:
            raise RuntimeError("the openssl command is not installed (scripts/setup installs it)")
        try:
            self._des(b"probe", decrypt=False)
        except ValueError as e:
            raise RuntimeError(f"openssl cannot encipher DES-CBC here (its legacy provider?): {e}") from None

    def stored_key(self, key):
        return hashlib.md5((key + self.salt).encode("utf-8")).hexdigest()

    def _des(self, data, decrypt):
        command = [self.openssl, "enc", "-des-cbc", "-K", self.key_hex, "-iv", self.iv_hex,
                   "-provider", "legacy", "-provider", "default"]
        if decrypt:
            command.append("-d")
        done = subprocess.run(command, input=data, capture_output=True)
        if done.returncode != 0:
            raise ValueError("openssl: " + done.stderr.decode(errors="replace").strip())
        return done.stdout

    def encode(self, text):
        return base64.b64encode(self._des(text.encode("utf-16-le"), decrypt=False)).decode("ascii")

    def decode(self, value):
        return self._des(base64.b64decode(value, validate=True), decrypt=True).decode("utf-16-le")

    def put(self, prefs, key, text):
        prefs.set(self.stored_key(key), "string", self.encode(text))

    def text(self, prefs, key):
        if key in prefs.entries:
            raise KeyError(f"secure key {key!r} is also stored in plain")
        return self.decode(prefs.get(self.stored_key(key), "string"))


# ---------------------------------------------------------------------------------------------------------------
# Running the game


class Check:
    def __init__(self):
        self.passed = 0
        self.failures = []

    def equal(self, what, got, want):
        if got == want:
            self.passed += 1
        else:
            self.failures.append(f"{what}: got {got!r}, expected {want!r}")

    def that(self, what, ok, detail=""):
        if ok:
            self.passed += 1
        else:
            self.failures.append(f"{what}: {detail}" if detail else what)

    def attempt(self, what, action):
        """Runs action; a decoding error counts as a mismatch rather than a crash."""
        try:
            return action()
        except (KeyError, ValueError, UnicodeDecodeError, struct.error) as e:
            self.failures.append(f"{what}: {e}")
            return None


def run_game(binary, data_dir, work, name, prefs_path, script, check):
    """Runs a script in the headless city; returns the printed values by expression."""
    env = {k: v for k, v in os.environ.items() if not k.startswith("LC_") and k != "LANGUAGE"}
    home = os.path.join(work, name + "-home")
    os.makedirs(home, exist_ok=True)
    env.update(HOME=home, XDG_DATA_HOME=os.path.join(home, "data"), XDG_STATE_HOME=os.path.join(home, "state"),
               XDG_CONFIG_HOME=os.path.join(home, "config"), LANG="C.UTF-8")
    # Russian writes numbers with a decimal comma on screen: saved numbers must not follow it.
    command = [binary, "--headless", "--prefs", prefs_path, "--data", data_dir, "--seed", "1", "--lang", "ru",
               "--scene", "3", "--script", "-"]
    done = subprocess.run(command, input=script.encode("utf-8"), capture_output=True, env=env, timeout=240)
    printed = {}
    for line in done.stdout.decode("utf-8", errors="replace").splitlines():
        try:
            record = json.loads(line)
        except ValueError:
            continue
        if "expr" in record:
            printed[record["expr"]] = record["value"]
        elif "expect" in record:
            check.that(f"{name}: game expect {record['expect']}", record["ok"], f"the game read {record['value']!r}")
        elif "error" in record:
            check.that(f"{name}: script line {record['line']}", False, record["error"])
    if done.returncode != 0:
        errors = [l for l in done.stderr.decode("utf-8", errors="replace").splitlines() if "[info]" not in l]
        check.that(f"{name}: the game exited with {done.returncode}", False, " | ".join(errors[-5:]))
    return printed


# ---------------------------------------------------------------------------------------------------------------
# The two directions

SMONEY = "SMoney"
DRIVER_TEXT = "Ёлка 🎄 \"x\""     # Cyrillic, a surrogate pair in UTF-16, a quote
FLOAT_VALUE = -1234.56             # needs 6 digits; more would mean a fixed precision, a comma a culture


def karma_for_kill(data_dir):
    with open(os.path.join(data_dir, "catalogs.json"), encoding="utf-8") as f:
        return float(json.load(f)["enemyInfo"]["KarmaForKill"])


def game_writes(secure, binary, data_dir, work, check):
    """A fresh game saves; we decode. Gives the player car's store prefix and its saved body."""
    prefs_path = os.path.join(work, "game-writes.json")
    script = "\n".join([
        "frames 1",
        "expect money == 300",                   # the money display starts the wallet
        "secure set int Bonus -25",
        "secure set int Ключ 7",                 # the stored key hashes UTF-8, which only shows beyond ASCII
        f"secure set float Odometer {FLOAT_VALUE}",
        "secure set float Tenth 0.1",
        f"secure set string Driver \"{DRIVER_TEXT.replace(chr(34), chr(92) + chr(34))}\"",
        "call BusController.SaveLFuelLevelAndCrashMesh",
        "print field.GasolineControl.key",
        "print field.GasolineControl.levelGasoline",
        "print field.GasolineControl.razbitost",
    ]) + "\n"
    printed = run_game(binary, data_dir, work, "game-writes", prefs_path, script, check)
    prefs = check.attempt("game-writes: prefs.json", lambda: Prefs.read(prefs_path))
    if prefs is None:
        return None, None

    check.equal("game-writes: SMoney text", check.attempt("SMoney", lambda: secure.text(prefs, SMONEY)), "300")
    check.equal("game-writes: Bonus text", check.attempt("Bonus", lambda: secure.text(prefs, "Bonus")), "-25")
    check.equal("game-writes: Ключ text", check.attempt("Ключ", lambda: secure.text(prefs, "Ключ")), "7")
    check.equal("game-writes: Driver", check.attempt("Driver", lambda: secure.text(prefs, "Driver")), DRIVER_TEXT)
    for key, value in (("Odometer", FLOAT_VALUE), ("Tenth", 0.1)):
        text = check.attempt(f"game-writes: {key}", lambda: secure.text(prefs, key))
        if text is None:
            continue
        if not INVARIANT_NUMBER.fullmatch(text):
            check.that(f"game-writes: {key} text {text!r}", False, "not invariant decimal text")
            continue
        check.equal(f"game-writes: {key} value", f32(float(text)), f32(value))
        check.equal(f"game-writes: {key} digits in {text!r}", significant_digits(text), shortest_digits(f32(value)))

    # The car record writes the karma it starts from.
    check.equal("game-writes: Carma", check.attempt("Carma", lambda: prefs.get("Carma", "float")), 0.0)

    car = printed.get("field.GasolineControl.key")
    if not isinstance(car, str) or not car:
        check.that("game-writes: the player car's store prefix", False, f"printed {car!r}")
        return None, None
    for suffix, field in (("benz", "levelGasoline"), ("razb", "razbitost")):
        saved = check.attempt(f"game-writes: {car + suffix}", lambda: prefs.get(car + suffix, "float"))
        check.equal(f"game-writes: {car + suffix}", saved, f32(printed.get(f"field.GasolineControl.{field}", math.nan)))
    body = check.attempt(f"game-writes: {car}kuzov",
                         lambda: decode_array(VECTOR3_ARRAY, prefs.get(car + "kuzov", "string")))
    if body is not None:
        check.that(f"game-writes: {car}kuzov has vertices", len(body) > 0, "empty")
        check.that(f"game-writes: {car}kuzov is finite", all(math.isfinite(c) for v in body for c in v))
    return car, body


def we_write(secure, binary, data_dir, work, check, car, body):
    """We save a game; the game reads it, then saves what it holds only in its own state."""
    prefs_path = os.path.join(work, "we-write.json")
    prefs = Prefs()
    secure.put(prefs, SMONEY, "12345")
    secure.put(prefs, "Driver", "Борис 🚚")
    secure.put(prefs, "Odometer", float_text(f32(0.1)))
    secure.put(prefs, "Debt", "-2147483648")
    prefs.set("SbrosMesheiAfterUpdate1", "int", 1)   # else the game resets every saved body
    prefs.set("CarName_Van", "string", "Use")
    prefs.set("TypeControl", "int", 2)
    prefs.set("musicVolume", "float", 0.3)
    prefs.set("Carma", "float", 100.0)
    prefs.set("Coin1", "string", "Take")
    prefs.set("OpenToning", "int", 1)                  # a boolean
    int_array = [1, 0, -7, 2**31 - 1, -2**31]
    float_array = [f32(x) for x in (0.25, -1.5, 0.1, 3.4028234663852886e38, -0.0)]
    prefs.set("OpenedUpdates", "string", encode_array(INT_ARRAY, int_array))
    prefs.set("susDistance", "string", encode_array(FLOAT_ARRAY, float_array))
    prefs.set(car, "int", 1)                           # the car's first-run state was written (a boolean)
    prefs.set(car + "benz", "float", 42.5)
    prefs.set(car + "razb", "float", 7.25)
    # A dented body: every vertex moved by amounts the game cannot come up with by itself.
    dented = [(f32(x + 0.125), f32(y - 0.0625), f32(z * 0.75)) for x, y, z in body]
    prefs.set(car + "kuzov", "string", encode_array(VECTOR3_ARRAY, dented))
    prefs.write(prefs_path)

    script = "\n".join([
        "frames 1",
        "expect money == 12345",
        "expect field.MoneyLabelControl.curMoney == 12345",
        "expect secure.int.SMoney == 12345",
        "expect pref.has.SMoney == false",
        "expect secure.string.Driver == \"Борис 🚚\"",
        "expect secure.float.Odometer == 0.1",
        "expect secure.int.Debt == -2147483648",
        "expect pref.int.TypeControl == 2",
        "expect pref.float.musicVolume == 0.3",
        "expect pref.string.Coin1 == Take",
        "expect pref.int.OpenToning == 1",
        "expect bar.Canvas/KarmaPanel/KarmaBar.value == 0.75",   # the karma was read
        f"expect field.GasolineControl.key == {car}",
        "expect field.GasolineControl.razbitost == 7.25",
        "expect field.GasolineControl.levelGasoline <= 42.5",
        "expect field.GasolineControl.levelGasoline > 42",
        "expect log.count.\"the intact body is used\" == 0",    # the saved body was accepted
        "expect log.count.ArrayPrefs == 0",
        "call BusController.SaveLFuelLevelAndCrashMesh",
        "print field.GasolineControl.levelGasoline",
        "call BusController.showShtraf 0",       # a pedestrian hit: karma down now, the fine when the banner ends
        "wait 16",
        "expect field.BusController.showShtrafflag == false",
        "expect money < 12345",
        "print money",
    ]) + "\n"
    printed = run_game(binary, data_dir, work, "we-write", prefs_path, script, check)
    saved = check.attempt("we-write: prefs.json", lambda: Prefs.read(prefs_path))
    if saved is None:
        return

    # The body went into the mesh and came back out of it: only a faithful decode gives the same vertices.
    got = check.attempt(f"we-write: {car}kuzov",
                        lambda: decode_array(VECTOR3_ARRAY, saved.get(car + "kuzov", "string")))
    if got is not None:
        check.equal(f"we-write: {car}kuzov vertex count", len(got), len(dented))
        wrong = [i for i, (a, b) in enumerate(zip(got, dented)) if a != b]
        check.that(f"we-write: {car}kuzov vertices", not wrong,
                   f"{len(wrong)} differ, first #{wrong[0]}: {got[wrong[0]]} vs {dented[wrong[0]]}" if wrong else "")
    check.equal(f"we-write: {car}benz", check.attempt("benz", lambda: saved.get(car + "benz", "float")),
                f32(printed.get("field.GasolineControl.levelGasoline", math.nan)))
    check.equal("we-write: Carma after a pedestrian hit", check.attempt("Carma", lambda: saved.get("Carma", "float")),
                f32(100.0 - karma_for_kill(data_dir)))
    check.equal("we-write: SMoney after the fine", check.attempt("SMoney", lambda: secure.text(saved, SMONEY)),
                str(printed.get("money")))
    # Nothing in the game reads these arrays yet: they must at least come through its load and save untouched.
    check.equal("we-write: OpenedUpdates", check.attempt(
        "OpenedUpdates", lambda: decode_array(INT_ARRAY, saved.get("OpenedUpdates", "string"))), int_array)
    got_floats = check.attempt("susDistance", lambda: decode_array(FLOAT_ARRAY, saved.get("susDistance", "string")))
    check.equal("we-write: susDistance bits", [struct.pack("<f", x) for x in got_floats or []],
                [struct.pack("<f", x) for x in float_array])


def self_check(check):
    """Our codec against byte sequences written out by hand from the format."""
    check.equal("codec: int array", encode_array(INT_ARRAY, [1, -2]),
                base64.b64encode(bytes.fromhex("01" "01000000" "feffffff")).decode())
    check.equal("codec: float array", encode_array(FLOAT_ARRAY, [1.0, -2.0]),
                base64.b64encode(bytes.fromhex("00" "0000803f" "000000c0")).decode())
    check.equal("codec: 3-vector array", encode_array(VECTOR3_ARRAY, [(1.0, 0.0, -2.0)]),
                base64.b64encode(bytes.fromhex("05" "0000803f" "00000000" "000000c0")).decode())
    check.equal("codec: float text", [float_text(f32(v)) for v in (0.1, -1234.56, 100.0, 1e-7)],
                ["0.1", "-1234.56", "100", "1e-07"])


def main(argv):
    if len(argv) not in (3, 4):
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    binary, data_dir = os.path.abspath(argv[1]), os.path.abspath(argv[2])
    keep = len(argv) == 4
    work = os.path.abspath(argv[3]) if keep else tempfile.mkdtemp(prefix="prefs-interop-")
    if keep:
        shutil.rmtree(work, ignore_errors=True)
        os.makedirs(work)
    check = Check()
    try:
        secure = SecureStore(data_dir)
        self_check(check)
        car, body = game_writes(secure, binary, data_dir, work, check)
        if car and body:
            we_write(secure, binary, data_dir, work, check, car, body)
        else:
            check.that("we-write", False, "skipped: the game's own save gave no car body to start from")
    except (OSError, RuntimeError, ValueError, KeyError, subprocess.TimeoutExpired) as e:
        check.failures.append(f"setup: {e}")
    finally:
        if not keep:
            shutil.rmtree(work, ignore_errors=True)
    for failure in check.failures:
        print(f"prefs_interop: FAILED {failure}", file=sys.stderr)
    print(f"prefs_interop: {check.passed} passed, {len(check.failures)} failed")
    return 1 if check.failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
