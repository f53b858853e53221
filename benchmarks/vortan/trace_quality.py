#!/usr/bin/env python3
"""How well `vortan --list --trace` (and with --guess) tells code from data, beside d52 -t and dis51.

Two sets of programs: the C programs of tests/vortan/trace/programs compiled with sdcc
(and a few variants: another memory model, another code address, a program over 8 KB),
and every as31 program there (hand-written firmware: monitors, an interpreter, boot
loaders and small programs of the hard cases). The truth comes from the toolchains' own
listings: sdcc's .rst file of each program (instruction lines carry a cycle count, data
lines do not) with the .map file's areas for the library code that has no listing; for
as31 the tool as31_truth, which reads as31's listing. Each disassembler is scored on:
code bytes listed as code, data bytes listed as data, data bytes decoded as
instructions, and the targets (direct branches and calls; code labels in tables, pushed
as return addresses or loaded as constants) that got a label.

    benchmarks/vortan/trace_quality.py [build/vortan [build/tests/as31_truth]]

d52 and dis51 are run when installed (tools/install-deps.sh installs both). Needs sdcc,
as31 and the build's as31_truth.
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
    ("scheduler", program("scheduler"), []),
    ("large-model", program("large-model"), ["--model-large"]),
    ("over-8k", big_program(), []),
    ("code-at-4000", program("switches"), ["--code-loc", "0x4000"]),
    ("strings-medium", program("strings"), ["--model-medium"]),
] + [(os.path.splitext(name)[0], None, ["as31"]) for name in sorted(os.listdir(PROGRAM_DIR)) if name.endswith(".asm")]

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


def as31_truth(tool, name, image):
    """as31_truth's spans: instructions are code, directives data. The targets: where the
    instructions branch or call directly, and every code label (a label on an instruction)
    that a statement names otherwise: in a table (.dw, .db with & 0ffh or >> 8), as an
    immediate (MOV DPTR,#task, MOV A,#(loop & 0ffh)) or a value to push."""
    source = os.path.join(PROGRAM_DIR, name + ".asm")
    text = subprocess.run([tool, source, name + ".ihx"], check=True, capture_output=True, text=True).stdout
    role, starts, labels, texts = {}, [], {}, []
    for line in text.splitlines():
        fields = line.split(" ", 5)
        if fields[0] == "span":
            address, length, kind = int(fields[1], 16), int(fields[2], 16), fields[3]
            for i in range(length):
                role[address + i] = kind
            if kind == "code":
                starts.append(address)
            texts.append((kind, fields[5] if len(fields) > 5 else ""))
        elif fields[0] == "label":
            labels[fields[1].lower()] = int(fields[2], 16)
    code_labels = {name: address for name, address in labels.items() if address in starts}
    targets = {t for t in (branch_target(image, a) for a in starts) if t is not None and t in image}
    for kind, statement in texts:
        operands = statement.split(None, 1)[1] if " " in statement.strip() else ""
        operands = re.sub(r"\"[^\"]*\"|'[^']*'", "", operands)  # words inside texts name nothing
        words = re.findall(r"\b[A-Za-z_]\w*", operands)  # not the h of 0FFh
        if kind == "code" and "#" not in statement:
            continue  # a branch's operand: its target was taken above
        targets |= {code_labels[word.lower()] for word in words if word.lower() in code_labels}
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


def run_vortan(vortan, name, image, more=()):
    text = subprocess.run([vortan, "--list", name + ".ihx", "--trace", *more], capture_output=True, text=True).stdout
    lines, labels, pending = [], set(), False
    for line in text.splitlines():
        if re.match(r"^[A-Za-z_$.][\w$.]*:\s*(;.*)?$", line):
            pending = True  # a label names the address of the next line
            continue
        row = re.match(r"^ ([0-9A-F]{4}) : .{12}(\S+)", line)
        if row and row.group(2) != "ORG":
            address = int(row.group(1), 16)
            lines.append((address, "data" if row.group(2) in ("DB", "DW") else "code"))
            if pending:
                labels.add(address)
            pending = False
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
        "code": [sum(roles.get(a) == "code" for a in code), len(code)],
        "data": [sum(roles.get(a, "data") == "data" for a in data), len(data)],
        "wrong": [sum(roles.get(a) == "code" for a in data), len(data)],
        "targets": [len(targets & labels), len(targets)],
    }


def percent(pair, empty=100.0):
    return 100.0 * pair[0] / pair[1] if pair[1] else empty


TABLE_ROW = "%-15s %-15s %6s %7s %7s %10s %9s"


def row(program, tool, size, result, digits=1):
    number = "%%.%df%%%%" % digits
    return TABLE_ROW % (program, tool, size, number % percent(result["code"]), number % percent(result["data"]),
                  number % percent(result["wrong"], 0.0), "%d/%d" % tuple(result["targets"]))


def main():
    vortan = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/vortan")
    truth_tool = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else
                                 os.path.join(os.path.dirname(vortan), "tests", "as31_truth"))
    for needed in (vortan, truth_tool):
        if not os.access(needed, os.X_OK):
            sys.exit("no program at %s (make first)" % needed)
    for needed in ("sdcc", "as31"):
        if not shutil.which(needed):
            sys.exit("%s not installed (tools/install-deps.sh installs it)" % needed)
    # --guess beside the plain trace: what it adds of the code nothing reaches, and what
    # data it takes for code on the way.
    tools = [("vortan --trace", lambda n, i: run_vortan(vortan, n, i)),
             ("vortan --guess", lambda n, i: run_vortan(vortan, n, i, ["--guess"]))]
    for tool, runner in (("d52 -t", run_d52), ("dis51", run_dis51)):
        if shutil.which(tool.split()[0]):
            tools.append((tool, runner))
        else:
            print("%s not installed: left out" % tool.split()[0])
    work = tempfile.mkdtemp()
    os.chdir(work)
    # Totals of each set (compiled, hand-written) for each tool.
    totals = {}
    header = TABLE_ROW % ("program", "tool", "bytes", "code", "data", "data>code", "labelled")
    print(header)
    print("-" * len(header))
    for name, source, options in PROGRAMS:
        if options == ["as31"]:
            kind = "as31"
            subprocess.run([truth_tool, os.path.join(PROGRAM_DIR, name + ".asm"), name + ".ihx"], check=True,
                           capture_output=True)
            image = read_hex(name + ".ihx")
            expected, targets = as31_truth(truth_tool, name, image)
        else:
            kind = "sdcc"
            with open(name + ".c", "w") as out:
                out.write(source)
            subprocess.run(["sdcc", "-mmcs51"] + options + [name + ".c"], check=True, capture_output=True)
            image = read_hex(name + ".ihx")
            expected, targets = truth(name, image)
        for tool, runner in tools:
            roles, labels = runner(name, image)
            result = score(roles, labels, expected, targets)
            total = totals.setdefault((kind, tool), {key: [0, 0] for key in result})
            for key in result:
                total[key][0] += result[key][0]
                total[key][1] += result[key][1]
            print(row(name, tool, len(image), result))
    print("-" * len(header))
    for (kind, tool), total in totals.items():
        size = total["code"][1] + total["data"][1]
        print(row("all " + kind, tool, size, total, 2))
    shutil.rmtree(work)


if __name__ == "__main__":
    main()
