#!/usr/bin/env python3
"""Checks of the built quill64.dll that read the file itself.

Usage:
  check_dll.py imports DLL --objdump TOOL   the DLL imports Windows system DLLs only
  check_dll.py texts DLL                    fixed texts are GBK bytes, not UTF-8

The add-on loads the DLL from its own folder inside Blender: any import that is not part of
Windows (the mingw C++ runtime, winpthread) would make the load fail on a user's machine.
"""
import argparse
import re
import subprocess
import sys

# DLLs every Windows installation carries, in the names the import table gives them.
SYSTEM_DLLS = {
    "kernel32.dll",   # memory, files, modules, code-page conversion
    "msvcrt.dll",     # the C runtime mingw-w64 links against
    "user32.dll",     # message boxes, windows, cursors and icons
    "gdi32.dll",      # stock brushes
    "shell32.dll",    # folder browser, file operations, ShellExecute
    "comdlg32.dll",   # the open-file dialog
    "ole32.dll",      # freeing the folder browser's item lists
    "advapi32.dll",   # registry and security, pulled in by the runtime
}

# Fixed texts of the library (plain literals in its sources): the bare boxes of the conversion
# limits, the folder browser's title and an open-file filter. The DLL must hold them as GBK and
# never as UTF-8.
FIXED_TEXTS = [
    "!!!★ unicodeLen>511",
    "!!!★ s巜wcharU 511 ＜ len",
    "选择目录",
    "txt文件(*TXT)\0*.txt\0\0",
]


def imported_dlls(library, objdump):
    output = subprocess.run([objdump, "-p", library], check=True,
                            capture_output=True).stdout.decode("utf-8", "replace")
    return [match.group(1) for match in re.finditer(r"^\s*DLL Name:\s*(\S+)", output, re.M)]


def check_imports(library, objdump):
    names = imported_dlls(library, objdump)
    if not names:
        print(f"no import table found in {library}")
        return 1
    foreign = [name for name in names if name.lower() not in SYSTEM_DLLS]
    for name in foreign:
        print(f"imports a DLL that is not part of Windows: {name}")
    if foreign:
        return 1
    print("imports only system DLLs: " + ", ".join(names))
    return 0


def check_texts(library):
    with open(library, "rb") as dll:
        data = dll.read()
    failed = 0
    for text in FIXED_TEXTS:
        gbk = text.encode("cp936")
        utf8 = text.encode("utf-8")
        if gbk not in data:
            print(f"GBK bytes of {text!r} not found ({gbk.hex(' ')})")
            failed = 1
        if utf8 in data:
            print(f"UTF-8 bytes of {text!r} found: the fixed texts were not converted")
            failed = 1
    if not failed:
        print(f"{len(FIXED_TEXTS)} fixed texts held as GBK")
    return failed


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("check", choices=["imports", "texts"])
    parser.add_argument("library")
    parser.add_argument("--objdump", default="x86_64-w64-mingw32-objdump")
    arguments = parser.parse_args()
    if arguments.check == "imports":
        return check_imports(arguments.library, arguments.objdump)
    return check_texts(arguments.library)


if __name__ == "__main__":
    sys.exit(main())
