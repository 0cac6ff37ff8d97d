#!/usr/bin/env python3
"""The include rule of the library's layers: a file under src/<layer>/ includes headers of its own
layer and of the layers it is built on, never of a layer above it.

The layers and what each is built on are read from the quill_layer() lines of src/CMakeLists.txt,
so the build and this check cannot disagree; src/abi (the export table) may include every layer.

    check_layers.py SRC_DIR
"""
import pathlib
import re
import sys


def layers_of(cmake_text):
    layers = {}
    for match in re.finditer(r"^quill_layer\(([^)]*)\)", cmake_text, re.MULTILINE):
        name, *below = match.group(1).split()
        layers[name] = set(below)
    return layers


def reachable(layers, name):
    seen, stack = {name}, [name]
    while stack:
        for below in layers[stack.pop()]:
            if below not in seen:
                seen.add(below)
                stack.append(below)
    return seen


def main():
    src = pathlib.Path(sys.argv[1])
    layers = layers_of((src / "CMakeLists.txt").read_text(encoding="utf-8"))
    if not layers:
        sys.exit("no quill_layer() lines in src/CMakeLists.txt")
    allowed = {name: reachable(layers, name) for name in layers}
    allowed["abi"] = set(layers) | {"abi"}
    problems = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        layer = path.relative_to(src).parts[0]
        if layer not in allowed:
            problems.append(f"{path.relative_to(src)}: folder '{layer}' is no layer of src/CMakeLists.txt")
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            match = re.match(r'\s*#\s*include\s+"([^/"]+)/', line)
            if match and match.group(1) not in allowed[layer]:
                problems.append(f"{path.relative_to(src)}:{number}: {layer} includes "
                                f"{match.group(1)}/, which is not below it")
    for problem in problems:
        print(problem)
    if problems:
        sys.exit(1)
    print(f"{len(allowed)} layers, include rule kept")


if __name__ == "__main__":
    main()
