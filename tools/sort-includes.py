#!/usr/bin/env python3
"""Sorts the blocks of project includes ("vortan/...") in C++ files, in place.

A block is a run of #include lines with no other line between them; blank lines and
comments keep the grouping as it is. Only blocks of quoted includes that name a
"vortan/" header are sorted; in a .cpp file's first block its own header (for a test,
the header it tests) stays first. Blocks that mix <...> and "..." are left alone and
named, so that a person looks at them.

Usage: tools/sort-includes.py [DIR ...]   (default: vortan tests/vortan)
"""
import pathlib
import sys

SUFFIXES = {".cpp", ".cc", ".h", ".hpp"}


def own_header(path):
    """The header a .cpp file implements, or the one a test file tests (tests mirror the tree)."""
    parts = list(path.with_suffix(".h").parts)
    if parts[:2] == ["tests", "vortan"]:
        parts = parts[1:]
        stem = pathlib.PurePosixPath(parts[-1]).stem
        if stem.endswith("Test"):
            parts[-1] = stem[: -len("Test")] + ".h"
    return "/".join(parts)


def sorted_block(block, path, first_block):
    """Sorted; in a .cpp file's first block its own header stays first. Where the file has no
    header of its own name the block's first line stays first: it names the header tested."""
    if path.suffix not in {".cpp", ".cc"} or not first_block:
        return sorted(block)
    own = f'#include "{own_header(path)}"'
    first = own if own in block else block[0]
    rest = list(block)
    rest.remove(first)
    return [first] + sorted(rest)


def sort_file(path):
    lines = path.read_text().split("\n")
    out, changed, mixed = [], False, False
    i, first_block = 0, True
    while i < len(lines):
        if not lines[i].startswith("#include"):
            out.append(lines[i])
            i += 1
            continue
        j = i
        while j < len(lines) and lines[j].startswith("#include"):
            j += 1
        block = lines[i:j]
        quoted = all(line.startswith('#include "') for line in block)
        names_project = any('"vortan/' in line for line in block)
        if quoted and names_project:
            new = sorted_block(block, path, first_block)
            changed |= new != block
            out.extend(new)
        else:
            mixed |= names_project
            out.extend(block)
        first_block = False
        i = j
    if changed:
        path.write_text("\n".join(out))
    return changed, mixed


def main():
    roots = sys.argv[1:] or ["vortan", "tests/vortan"]
    for root in roots:
        for path in sorted(pathlib.Path(root).rglob("*")):
            if path.suffix not in SUFFIXES or not path.is_file():
                continue
            changed, mixed = sort_file(path)
            if changed:
                print(f"sorted {path}")
            if mixed:
                print(f"left alone (<> and \"\" in one block): {path}")


if __name__ == "__main__":
    main()
