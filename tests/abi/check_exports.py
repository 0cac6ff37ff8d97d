#!/usr/bin/env python3
"""Compares the exported symbols of the built library with tests/abi/exports.txt.

Usage: check_exports.py LIST LIBRARY [--objdump TOOL]
Linux: reads the dynamic symbol table with `nm -D --defined-only`. With --objdump (the mingw
objdump), reads the export table of a DLL from `objdump -p`.
"""
import argparse
import re
import subprocess
import sys


def expected_names(path):
    with open(path, encoding="utf-8") as listing:
        return {line.strip() for line in listing if line.strip() and not line.startswith("#")}


def elf_exports(library):
    output = subprocess.run(["nm", "-D", "--defined-only", library], check=True,
                            capture_output=True).stdout.decode("utf-8")
    names = set()
    for line in output.splitlines():
        fields = line.split()
        # Data and text symbols the library defines; the runtime's weak and version symbols are
        # not part of the interface (the library links no runtime statically on Linux).
        if len(fields) == 3 and fields[1] in "TDBR":
            names.add(fields[2].split("@")[0])
    return names


def dll_exports(library, objdump):
    output = subprocess.run([objdump, "-p", library], check=True,
                            capture_output=True).stdout.decode("utf-8", "replace")
    names = set()
    in_table = False
    for line in output.splitlines():
        if line.startswith("[Ordinal/Name Pointer] Table"):
            in_table = True
            continue
        if in_table:
            match = re.match(r"\s*\[\s*\d+\]\s+(\S+)", line)
            if not match:
                break
            names.add(match.group(1))
    return names


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("listing")
    parser.add_argument("library")
    parser.add_argument("--objdump")
    arguments = parser.parse_args()
    expected = expected_names(arguments.listing)
    actual = (dll_exports(arguments.library, arguments.objdump) if arguments.objdump
              else elf_exports(arguments.library))
    missing = sorted(expected - actual)
    extra = sorted(actual - expected)
    for name in missing:
        print(f"missing export: {name}")
    for name in extra:
        print(f"unexpected export: {name}")
    if missing or extra:
        return 1
    print(f"{len(expected)} exports, as listed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
