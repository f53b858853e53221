#!/usr/bin/env python3
"""How well `vortan --list --trace` tells code from data, beside d52 -t and dis51.

Compiles a set of realistic sdcc programs and assembles two as31 programs, takes the truth
from the toolchains' own listings (sdcc's .rst file of each program: instruction lines carry
a cycle count, data lines do not; the .map file's areas for the library code that has no
listing; as31's .lst: directive lines are data) and scores each disassembler:
code bytes listed as code, data bytes listed as data, data bytes decoded as instructions,
and the branch targets (direct branches and calls, jump-table and function-pointer entries)
that got a label.

    benchmarks/vortan/trace_quality.py [build/vortan]

d52 and dis51 are run when installed (apt-get install d52 dis51). Needs sdcc and as31.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

VECTORS = [0x0000, 0x0003, 0x000B, 0x0013, 0x001B, 0x0023, 0x002B]

# The C programs, shared with the round-trip tests.
PROGRAM_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "vortan", "trace", "programs")


def program(name, extension=".c"):
    with open(os.path.join(PROGRAM_DIR, name + extension)) as source:
        return source.read()


def big_program():
    """Over 8 KB: many functions with switches and tables between them, long arithmetic."""
    parts = ["#include <8051.h>", "volatile unsigned long acc;", "volatile unsigned char sel;"]
    for n in range(60):
        parts.append("const __code unsigned char table%d[] = {%s};" % (n, ", ".join(str((n * 7 + k * 13) & 255) for k in range(12))))
        parts.append("const __code char name%d[] = \"function number %d\";" % (n, n))
        cases = " ".join("case %d: acc += %d * (unsigned long)table%d[%d]; break;" % (k, n + k, n, k) for k in range(9))
        parts.append("unsigned char f%d(unsigned char x) { switch (x) { %s } acc *= %d; return name%d[x & 7] + (unsigned char)(acc >> 3); }"
                     % (n, cases, n + 3, n))
    parts.append("unsigned char (* const __code all[])(unsigned char) = {%s};" % ", ".join("f%d" % n for n in range(60)))
    parts.append("void timer0(void) __interrupt(1) { sel++; }")
    parts.append("void main(void) { unsigned char i; for (;;) for (i = 0; i < 60; i++) P1 = all[i](P2); }")
    return "\n".join(parts) + "\n"


PROGRAMS = [
    ("switches", program("switches"), []),
    ("interrupts", program("interrupts"), []),
    ("strings", program("strings"), []),
    ("pointers", program("pointers"), []),
    ("large-model", program("large-model"), ["--model-large"]),
    ("over-8k", big_program(), []),
    ("code-at-4000", program("switches"), ["--code-loc", "0x4000"]),
    ("strings-medium", program("strings"), ["--model-medium"]),
    # Assembler programs (as31): texts after the calls that print them, tables of AJMPs and
    # of handler addresses, a program linked at 8000h.
    ("as31-monitor", program("monitor", ".asm"), ["as31"]),
    ("as31-loader", program("loader", ".asm"), ["as31"]),
]

ROW = re.compile(r"^\s+([0-9A-F]{6}) ((?:[0-9A-F]{2} )+)\s*(\[\s*\d+\])?")
CONTINUATION = re.compile(r"^\s{13}((?:[0-9A-F]{2} ?)+)\s*$")
LABEL = re.compile(r"^\s+([0-9A-F]{6})\s+\d+\s+([A-Za-z_$.0-9]+):")
DB_LABEL = re.compile(r"\.db\s+([0-9]{5}\$)\s*$")
BYTE_SYMBOLS = re.compile(r"\.byte\s+(_\w+),\s*\(\1\s*>>\s*8\)")


def read_hex(path):
    image = {}
    for line in open(path):
        line = line.strip()
        if not line.startswith(":"):
            continue
        count, address, kind = int(line[1:3], 16), int(line[3:7], 16), int(line[7:9], 16)
        if kind == 0:
            for i in range(count):
                image[address + i] = int(line[9 + 2 * i:11 + 2 * i], 16)
    return image


def branch_target(image, address):
    op = image.get(address)
    if op is None:
        return None
    if op & 0x1F in (0x01, 0x11):
        return ((address + 2) & 0xF800) | ((op & 0xE0) << 3) | image.get(address + 1, 0)
    if op in (0x02, 0x12):
        return (image.get(address + 1, 0) << 8) | image.get(address + 2, 0)
    if op in (0x80, 0x40, 0x50, 0x60, 0x70) or op & 0xF8 == 0xD8:
        return (address + 2 + ((image.get(address + 1, 0) ^ 0x80) - 0x80)) & 0xFFFF
    if op in (0x10, 0x20, 0x30, 0xB4, 0xB5, 0xD5) or op & 0xF8 == 0xB8 or op in (0xB6, 0xB7):
        return (address + 3 + ((image.get(address + 2, 0) ^ 0x80) - 0x80)) & 0xFFFF
    return None


def as31_truth(name, image):
    """The as31 listing: directive lines (.db, .word) are data, the others instructions. A
    line holds the address (columns 1-4), up to four bytes (7-19) and the source (20-); the
    bytes of a long directive go on over lines that hold no address, its source on the last."""
    role, starts, labels, table_refs = {}, [], {}, []
    group, pending = None, []
    for line in open(name + ".lst"):
        line = line.rstrip("\n")
        address = int(line[:4], 16) if re.match(r"^[0-9A-F]{4}:", line) else None
        source = line[19:].split(";")[0].strip()
        label = re.match(r"^(\w+):\s*(.*)$", source)
        statement = label.group(2) if label else source
        if address is not None:
            group = [address, []]
            for waiting in pending:
                labels[waiting] = address
            pending = []
        if label:
            if group is not None:
                labels[label.group(1)] = group[0]
            else:
                pending.append(label.group(1))
        if group is None:
            continue
        group[1] += line[6:19].split()
        if statement:
            kind = "data" if statement.startswith(".") else "code"
            if kind == "code" and group[1]:
                starts.append(group[0])
            for i in range(len(group[1])):
                role[group[0] + i] = kind
            if kind == "data":
                table_refs += re.findall(r"(\w+) & 0ffh", statement)
            group = None
    targets = {t for t in (branch_target(image, a) for a in starts) if t is not None and t in image}
    targets |= {labels[name] for name in table_refs if name in labels}
    return {address: role.get(address, "code") for address in image}, targets


def truth(name, image):
    """Per loaded byte 'code' or 'data', and the branch targets."""
    role = {}
    symbols = {}
    for line in open(name + ".map"):
        match = re.match(r"^([A-Z_0-9]+)\s+([0-9A-F]{8})\s+([0-9A-F]{8}) =.*\((.*)\)", line)
        if match and "CODE" in match.group(4):
            start, size = int(match.group(2), 16), int(match.group(3), 16)
            kind = "data" if match.group(1) in ("CONST", "XINIT") else "code"
            for address in range(start, start + size):
                role[address] = kind
        symbol = re.match(r"^\s+C:\s+([0-9A-F]{8})\s+(\w+)", line)
        if symbol:
            symbols[symbol.group(2)] = int(symbol.group(1), 16)
    starts, labels, table_refs = [], {}, []
    scope, last = "", None
    for line in open(name + ".rst"):
        label = LABEL.match(line)
        if label:
            text = label.group(2)
            if not text.endswith("$"):
                scope = text
            labels[(scope, text)] = int(label.group(1), 16)
            continue
        row = ROW.match(line)
        if row:
            address = int(row.group(1), 16)
            count = len(row.group(2).split())
            kind = "code" if row.group(3) else "data"
            if kind == "code":
                starts.append(address)
            for i in range(count):
                role[address + i] = kind
            last = (address + count, kind)
            db = DB_LABEL.search(line)
            if db:
                table_refs.append((scope, db.group(1)))
            for symbol in BYTE_SYMBOLS.findall(line):
                table_refs.append(("", symbol))
            continue
        more = CONTINUATION.match(line)
        if more and last:
            count = len(more.group(1).split())
            for i in range(count):
                role[last[0] + i] = last[1]
            last = (last[0] + count, last[1])
    targets = set()
    for address in starts:
        target = branch_target(image, address)
        if target is not None and target in image:
            targets.add(target)
    for scope, text in table_refs:
        address = labels.get((scope, text), symbols.get(text))
        if address is not None:
            targets.add(address)
    return {address: role.get(address, "code") for address in image}, targets


def spread(lines, image):
    """(address, kind) lines to a kind per loaded byte: a line covers the bytes up to the next."""
    roles = {}
    lines = sorted(lines)
    for index, (address, kind) in enumerate(lines):
        end = lines[index + 1][0] if index + 1 < len(lines) else 0x10000
        for at in range(address, end):
            if at not in image:
                break
            roles[at] = kind
    return roles


def run_vortan(vortan, name, image):
    text = subprocess.run([vortan, "--list", name + ".ihx", "--trace"], capture_output=True, text=True).stdout
    lines, labels = [], set()
    for line in text.splitlines():
        label = re.match(r"^L([0-9A-F]{4}):$", line)
        if label:
            labels.add(int(label.group(1), 16))
            continue
        row = re.match(r"^ ([0-9A-F]{4}) : .{12}(\S+)", line)
        if row and row.group(2) != "ORG":
            lines.append((int(row.group(1), 16), "data" if row.group(2) == "DB" else "code"))
    return spread(lines, image), labels


def run_d52(name, image):
    shutil.copy(name + ".ihx", name + "-d52.hex")
    subprocess.run(["d52", "-d", "-t", "-h", name + "-d52"], capture_output=True)
    lines, labels = [], set()
    for line in open(name + "-d52.d52", errors="replace"):
        label = re.match(r"^[A-Z]([0-9a-f]{4}):", line)
        if label:
            labels.add(int(label.group(1), 16))
        fields = line.split(";")
        if len(fields) < 2 or line.startswith(";"):
            continue
        address = re.match(r"\s*([0-9a-f]{4})\b", fields[-1])
        mnemonic = re.match(r"^(?:\w+:)?\s+(\S+)", fields[0])
        if address and mnemonic:
            kind = "data" if mnemonic.group(1).lower() in ("db", "dw", "defb", "defw", "ascii", ".db", ".dw") else "code"
            lines.append((int(address.group(1), 16), kind))
    return spread(lines, image), labels


def run_dis51(name, image):
    with open(name + ".ihx") as source:
        text = subprocess.run(["dis51", "-l"] + [str(vector) for vector in VECTORS], stdin=source,
                              capture_output=True, text=True).stdout
    lines, labels, pending = [], set(), False
    for line in text.splitlines():
        if re.match(r"^L\d+:", line):
            pending = True
            continue
        row = re.match(r"^\s+([0-9A-F]{4}) [0-9A-F]*\s+(\S+)", line)
        if row:
            address = int(row.group(1), 16)
            lines.append((address, "data" if row.group(2) == "DB" else "code"))
            if pending:
                labels.add(address)
            pending = False
    return spread(lines, image), labels


def score(roles, labels, expected, targets):
    code = [a for a, kind in expected.items() if kind == "code"]
    data = [a for a, kind in expected.items() if kind == "data"]
    return {
        "code": (sum(roles.get(a) == "code" for a in code), len(code)),
        "data": (sum(roles.get(a, "data") == "data" for a in data), len(data)),
        "wrong": sum(roles.get(a) == "code" for a in data),
        "targets": (len(targets & labels), len(targets)),
    }


def percent(pair):
    return 100.0 * pair[0] / pair[1] if pair[1] else 100.0


def main():
    vortan = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/vortan")
    if not os.access(vortan, os.X_OK):
        sys.exit("no program at %s (make first)" % vortan)
    if not shutil.which("sdcc"):
        sys.exit("sdcc not installed (tools/install-deps.sh installs it)")
    tools = [("vortan --trace", lambda n, i: run_vortan(vortan, n, i))]
    for tool, runner in (("d52 -t", run_d52), ("dis51", run_dis51)):
        if shutil.which(tool.split()[0]):
            tools.append((tool, runner))
        else:
            print("%s not installed: left out" % tool.split()[0])
    work = tempfile.mkdtemp()
    os.chdir(work)
    totals = {tool: {"code": [0, 0], "data": [0, 0], "wrong": 0, "targets": [0, 0]} for tool, _ in tools}
    header = "%-15s %-15s %7s %7s %7s %9s %9s" % ("program", "tool", "bytes", "code%", "data%", "data->code", "labelled")
    print(header)
    print("-" * len(header))
    for name, source, options in PROGRAMS:
        if options == ["as31"]:
            with open(name + ".asm", "w") as out:
                out.write(source)
            subprocess.run(["as31", "-l", "-Fhex", "-O" + name + ".ihx", name + ".asm"], check=True, capture_output=True)
            image = read_hex(name + ".ihx")
            expected, targets = as31_truth(name, image)
        else:
            with open(name + ".c", "w") as out:
                out.write(source)
            subprocess.run(["sdcc", "-mmcs51"] + options + [name + ".c"], check=True, capture_output=True)
            image = read_hex(name + ".ihx")
            expected, targets = truth(name, image)
        for tool, runner in tools:
            roles, labels = runner(name, image)
            result = score(roles, labels, expected, targets)
            total = totals[tool]
            for key in ("code", "data", "targets"):
                total[key][0] += result[key][0]
                total[key][1] += result[key][1]
            total["wrong"] += result["wrong"]
            print("%-15s %-15s %7d %6.1f%% %6.1f%% %9d %5d/%-4d" % (
                name, tool, len(image), percent(result["code"]), percent(result["data"]), result["wrong"],
                result["targets"][0], result["targets"][1]))
    print("-" * len(header))
    for tool, _ in tools:
        total = totals[tool]
        print("%-15s %-15s %7d %6.2f%% %6.2f%% %9d %5d/%-4d" % (
            "all", tool, total["code"][1] + total["data"][1], percent(total["code"]), percent(total["data"]),
            total["wrong"], total["targets"][0], total["targets"][1]))
    shutil.rmtree(work)


if __name__ == "__main__":
    main()
