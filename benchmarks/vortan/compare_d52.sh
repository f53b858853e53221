#!/bin/sh
# The batch listing of a whole 64 KB image with symbol names on, as whole processes from
# start to exit, beside the distribution's command-line 8051 disassembler d52 on the same
# image as a binary. Skips when d52 is not installed.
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

# Mean wall time of one run in milliseconds.
time_ms() {
  python3 - "$runs" "$@" <<'PY'
import subprocess, sys, time
runs = int(sys.argv[1]); command = sys.argv[2:]
subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)  # warm
start = time.perf_counter()
for _ in range(runs):
    subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
print("%.2f" % ((time.perf_counter() - start) * 1000 / runs))
PY
}

lines=$("$vortan" --list image.hex | wc -l)
vortan_ms=$(time_ms "$vortan" --list image.hex --mcu 8052)
d52_ms=$(time_ms d52 -b image)
echo "64 KB image, $runs runs each, whole processes:"
echo "  vortan --list image.hex --mcu 8052: $vortan_ms ms ($lines lines)"
echo "  d52 -b image.bin:                   $d52_ms ms"
python3 -c "print('  ratio d52 / vortan: %.1f' % ($d52_ms / $vortan_ms))"
