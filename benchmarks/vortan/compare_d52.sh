#!/bin/sh
# The batch listing of a whole 64 KB image with symbol names on, as whole processes from
# start to exit, beside the distribution's command-line 8051 disassembler d52 on the same
# image as a binary, and the instructions each executes (callgrind, when valgrind is
# installed). Skips when d52 is not installed.
#   benchmarks/vortan/compare_d52.sh [build/vortan] [runs]
set -eu
vortan=$(realpath "${1:-build/vortan}")
runs=${2:-20}
if ! command -v d52 >/dev/null 2>&1; then
  echo "d52 not installed (apt-get install d52): comparison skipped"
  exit 0
fi
[ -x "$vortan" ] || { echo "no program at $vortan (make first)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# The image: 64 KB of repeatable pseudo-random bytes (every opcode, every operand), as a
# binary for d52 and as an Intel HEX file of 16-byte records for vortan.
python3 - <<'PY'
import random
rng = random.Random(8051)
image = bytes(rng.randrange(256) for _ in range(65536))
open("image.bin", "wb").write(image)
with open("image.hex", "w", newline="\r\n") as hexfile:
    for address in range(0, 65536, 16):
        record = bytes([16, address >> 8, address & 0xFF, 0]) + image[address:address + 16]
        checksum = (-sum(record)) & 0xFF
        hexfile.write(":" + record.hex().upper() + "%02X\n" % checksum)
    hexfile.write(":00000001FF\n")
PY
cp "$(dirname "$vortan")/VORTAN.SYM" . 2>/dev/null || true
# Instructions executed (callgrind), the measure that does not depend on the machine's load:
# both programs on the same Intel HEX file, and d52 also on the binary.
if command -v valgrind >/dev/null 2>&1; then
  count() {
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
      sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
  }
  v=$(count "$vortan" --list image.hex --mcu 8052)
  dh=$(count d52 -h image)
  db=$(count d52 -b image)
  echo "instructions (callgrind): vortan --list image.hex $v, d52 -h image.hex $dh, d52 -b image.bin $db"
  awk -v v="$v" -v dh="$dh" -v db="$db" 'BEGIN { printf "  ratio d52 / vortan: %.1f on the HEX file, %.1f with d52 on the binary\n", dh / v, db / v }'
else
  echo "valgrind not installed (apt-get install valgrind): instruction counts skipped"
fi

# The least any program costs here: a statically linked one that does nothing (vortan is
# linked statically too), when a C compiler can build one.
printf 'int main(void) { return 0; }\n' >empty.c
cc -O2 -static -o empty empty.c 2>/dev/null || rm -f empty

lines=$("$vortan" --list image.hex | wc -l)
# The programs take turns, run after run, so that a change in the machine's load meets both
# alike; shown are the medians of the wall times and of the processor times (user and
# system). /bin/true, a process that does nothing, shows what starting and ending any
# process costs on this machine.
python3 - "$runs" "$lines" "$vortan" <<'PY'
import os, statistics, sys, time
runs, lines, vortan = int(sys.argv[1]), sys.argv[2], sys.argv[3]
commands = {
    "vortan --list image.hex --mcu 8052": [vortan, "--list", "image.hex", "--mcu", "8052"],
    "d52 -b image.bin": ["d52", "-b", "image"],
    "/bin/true (for scale)": ["/bin/true"],
}
if os.path.exists("empty"):
    commands["static empty program (for scale)"] = ["./empty"]
quiet = [(os.POSIX_SPAWN_OPEN, 1, "/dev/null", os.O_WRONLY, 0), (os.POSIX_SPAWN_OPEN, 2, "/dev/null", os.O_WRONLY, 0)]

def run(command):
    start = time.perf_counter()
    pid = os.posix_spawnp(command[0], command, os.environ, file_actions=quiet)
    _, status, usage = os.wait4(pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit("%s failed" % " ".join(command))
    return (time.perf_counter() - start) * 1000, (usage.ru_utime + usage.ru_stime) * 1000

times = {name: [] for name in commands}
for command in commands.values():
    run(command)  # warm the caches
for _ in range(runs):
    for name, command in commands.items():
        times[name].append(run(command))
median = {name: (statistics.median(t[0] for t in ts), statistics.median(t[1] for t in ts)) for name, ts in times.items()}
print("64 KB image, %d runs each, whole processes (medians):" % runs)
for name, (wall, cpu) in median.items():
    note = " (%s lines)" % lines if name.startswith("vortan") else ""
    print("  %-36s %6.2f ms wall %6.2f ms CPU%s" % (name + ":", wall, cpu, note))
v, d = median["vortan --list image.hex --mcu 8052"], median["d52 -b image.bin"]
print("  ratio d52 / vortan: %.1f wall, %.1f CPU" % (d[0] / v[0], d[1] / v[1]))
PY
