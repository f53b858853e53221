#pragma once
// The storm's own account of what an edit and a save must produce, kept apart from the code
// under test: the bytes of a typed instruction come from the golden assembler lines, moved to
// the row's address by the 8051's own rules, and a HEX file is written by a plain formatter
// of its own. A fault shared by the workbench and its helpers cannot hide behind it.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vortan::storm {

using Image = std::array<uint8_t, 0x10000>;

// What assembling `text` over the row of `address` must do to code memory.
struct ModelledLine {
  enum class Outcome {
    kBytes,    // these bytes from `address` on
    kRefused,  // nothing changes
    kUnknown,  // a text the model does not know: at most the bytes of one instruction from
               // `address` on may change, none past FFFFh
  };
  Outcome outcome = Outcome::kUnknown;
  std::vector<uint8_t> bytes;
};
ModelledLine ModelAssembledLine(std::string_view text, uint16_t address);

// The instructions the storm types over a row: the golden lines, lines no assembler takes,
// and a few the model leaves open.
const std::vector<std::string>& StormInstructionTexts();

// The image after the line was assembled at `address` into `before`, judged against what
// the workbench made of it (`after`): the model's image, or `after` itself when the model
// leaves the text open and every change lies within one instruction from `address`.
Image ImageAfterLine(const Image& before, const Image& after, std::string_view text, uint16_t address);

// The HEX file of the range start-end of `memory`: data records of 16 bytes (the last of
// 1 to 16), upper-case digits, CR LF, and the end record.
std::string ModelHexFile(const Image& memory, uint16_t start, uint16_t end);

}  // namespace vortan::storm
