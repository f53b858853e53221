#pragma once
// Which interrupt vector slots hold code, for slots no path reached. A slot is code where its
// instructions decode up to a jump or a return and nothing reached claims its bytes as data;
// its jumps may lead out of the image (a monitor forwards its vectors to RAM, a boot loader
// to the application in flash): that ends only that path. A program that enables no
// interrupt keeps anything over its vector slots (a notice, a table): there only slots
// that start as vectors do (a jump, RETI, a flag test before a jump) are taken. A program
// linked away from 0000h has vectors at its first address only when that address jumps
// over them and the slots look like vectors; erased slots (all FFh or 00h) are none.
#include <cstdint>
#include <vector>

#include "vortan/trace/CodeTracer.h"
#include "vortan/trace/TraceResult.h"

namespace vortan::trace {

// The slots after `base` (the reset address) that hold code; `interruptsEnabled` tells
// whether the traced code writes the interrupt enable register.
std::vector<uint16_t> VectorSlotsWithCode(const CodeImage& image, const TraceResult& result,
                                          const std::vector<bool>& claimed, uint16_t base, bool interruptsEnabled);

}  // namespace vortan::trace
