#!/usr/bin/env python3
"""Every plain (narrow, unprefixed) string or character literal in the C++ sources can be written
in code page 936.

Usage: check_fixed_texts.py SOURCE_ROOT [FOLDER_OR_FILE...]
(folders default to src tools tests bench; a file named explicitly is read whatever its suffix)

The Windows build compiles plain literals to code page 936 with transliteration, because the C++
runtime's own headers hold characters that code page 936 lacks. A character of ours that it lacks
would silently become an approximation or '?' in the DLL; this check names it instead. u8"", u"",
U"" and L"" literals are not narrow code-page texts and are not checked.
"""
import os
import re
import sys

SUFFIXES = (".cpp", ".cc", ".h", ".hpp", ".inc")
PREFIX = re.compile(r"(u8|u|U|L)?R?$")
UCN = re.compile(r"\\u([0-9A-Fa-f]{4})|\\U([0-9A-Fa-f]{8})")


def literals(text):
    """Yields (line, prefix, body) of every string and character literal outside comments."""
    i = 0
    line = 1
    length = len(text)
    while i < length:
        c = text[i]
        if c == "\n":
            line += 1
            i += 1
        elif text.startswith("//", i):
            end = text.find("\n", i)
            i = length if end < 0 else end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = length if end < 0 else end + 2
            line += text.count("\n", i, end)
            i = end
        elif c in "\"'":
            start = i
            j = i - 1
            while j >= 0 and (text[j].isalnum() or text[j] == "_"):
                j -= 1
            prefix = text[j + 1:i]
            if c == "'" and prefix and not PREFIX.match(prefix):
                i += 1  # a digit separator (1'000), not a literal
                continue
            if not PREFIX.match(prefix):
                prefix = ""
            if prefix.endswith("R") and c == '"':
                open_paren = text.index("(", i)
                delimiter = ")" + text[i + 1:open_paren] + '"'
                end = text.index(delimiter, open_paren) + len(delimiter)
                body = text[open_paren + 1:end - len(delimiter)]
            else:
                k = i + 1
                while k < length and text[k] != c and text[k] != "\n":
                    k += 2 if text[k] == "\\" else 1
                end = k + 1
                body = text[i + 1:k]
            yield line, prefix.rstrip("R"), body
            line += text.count("\n", start, end)
            i = end
        else:
            i += 1


def characters(body):
    """The characters a literal's body denotes, with universal character names decoded."""
    def decode(match):
        return chr(int(match.group(1) or match.group(2), 16))
    return UCN.sub(decode, body)


def sources(root, names):
    for name in names:
        path = os.path.join(root, name)
        if os.path.isfile(path):
            yield path
            continue
        for directory, folders, files in os.walk(path):
            folders.sort()
            for file_name in sorted(files):
                if file_name.endswith(SUFFIXES):
                    yield os.path.join(directory, file_name)


def main():
    root = sys.argv[1]
    names = sys.argv[2:] or ["src", "tools", "tests", "bench"]
    failures = 0
    checked = 0
    for path in sources(root, names):
        with open(path, encoding="utf-8") as source:
            text = source.read()
        for line, prefix, body in literals(text):
            if prefix:
                continue
            checked += 1
            for character in characters(body):
                try:
                    character.encode("cp936")
                except UnicodeEncodeError:
                    relative = os.path.relpath(path, root)
                    print(f"{relative}:{line}: {character!r} (U+{ord(character):04X}) "
                          f"is not in code page 936: {body}")
                    failures += 1
    if failures:
        return 1
    print(f"{checked} plain literals, all in code page 936")
    return 0


if __name__ == "__main__":
    sys.exit(main())
