#!/usr/bin/env python3
"""Compares the exported symbols of the built library, and the exports the public header declares,
with tests/abi/exports.txt: the three must name the same exports.

Usage: check_exports.py LIST LIBRARY [--header HEADER] [--objdump TOOL]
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


def header_names(path):
    """Names of every QUILL_API declaration of the public header."""
    with open(path, encoding="utf-8") as header:
        text = re.sub(r"/\*.*?\*/", " ", header.read(), flags=re.DOTALL)
    text = re.sub(r"^\s*#.*$", " ", text, flags=re.MULTILINE)  # the QUILL_API definitions
    return set(re.findall(r"QUILL_API\s+[^;(#]*?([^\s*(;]+)\s*\(", text))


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
    parser.add_argument("--header")
    parser.add_argument("--objdump")
    arguments = parser.parse_args()
    expected = expected_names(arguments.listing)
    actual = (dll_exports(arguments.library, arguments.objdump) if arguments.objdump
              else elf_exports(arguments.library))
    problems = [f"missing export: {name}" for name in sorted(expected - actual)]
    problems += [f"unexpected export: {name}" for name in sorted(actual - expected)]
    if arguments.header:
        declared = header_names(arguments.header)
        problems += [f"listed but not declared in the header: {name}"
                     for name in sorted(expected - declared)]
        problems += [f"declared in the header but not listed: {name}"
                     for name in sorted(declared - expected)]
    for problem in problems:
        print(problem)
    if problems:
        return 1
    print(f"{len(expected)} exports, as listed" + (" and declared" if arguments.header else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main())
