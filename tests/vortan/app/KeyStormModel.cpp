#include "tests/vortan/app/KeyStormModel.h"

#include <algorithm>
#include <cstdio>

#include "tests/vortan/engine/GoldenLines.h"

namespace vortan::storm {

namespace {

using Outcome = ModelledLine::Outcome;

// Mnemonics whose last byte is a displacement from the address after the instruction.
bool IsRelative(std::string_view mnemonic) {
  for (std::string_view relative : {"SJMP", "JC", "JNC", "JZ", "JNZ", "JB", "JNB", "JBC", "CJNE", "DJNZ"}) {
    if (mnemonic == relative) return true;
  }
  return false;
}

// Mnemonics that reach an address within the 2 KB page of the address after them.
bool IsInPage(std::string_view mnemonic) { return mnemonic == "AJMP" || mnemonic == "ACALL"; }

// Typed lines that no 8051 assembler takes.
const std::vector<std::string> kRefusedLines = {"MOV A,", "INVAL", "XYZ", "MOV A,#256", "INC A,", "LJMP 10000H"};

// Lines the model does not follow: decimal and lower-case forms, targets that depend on the row.
const std::vector<std::string> kOpenLines = {"SJMP 0", "DJNZ R2,0", "AJMP 07FFH", "ACALL 0FFFFH", "mov a,r0",
                                             "LCALL 65535"};

ModelledLine Moved(const test::GoldenLine& golden, uint16_t address) {
  const std::vector<uint8_t>& bytes = golden.bytes;
  const auto length = static_cast<uint32_t>(bytes.size());
  // No instruction runs past the end of code memory.
  if (address + length - 1 > 0xFFFF) return {Outcome::kRefused, {}};
  const std::string_view text = golden.text;
  const std::string_view mnemonic = text.substr(0, text.find(' '));
  ModelledLine line{Outcome::kBytes, bytes};
  if (IsRelative(mnemonic)) {
    const int target = golden.address + static_cast<int>(length) + static_cast<int8_t>(bytes.back());
    const int displacement = target - static_cast<int>(address + length);
    if (displacement < -128 || displacement > 127) {
      // Far away, unless counted round the end of code memory, which the model leaves open.
      const int wrapped = displacement > 0 ? displacement - 0x10000 : displacement + 0x10000;
      return {wrapped >= -128 && wrapped <= 127 ? Outcome::kUnknown : Outcome::kRefused, {}};
    }
    line.bytes.back() = static_cast<uint8_t>(displacement);
  } else if (IsInPage(mnemonic)) {
    const uint32_t target = ((golden.address + 2u) & 0xF800u) | ((bytes[0] & 0xE0u) << 3) | bytes[1];
    if (((address + 2u) & 0xF800u) != (target & 0xF800u)) return {Outcome::kRefused, {}};
  }
  return line;
}

}  // namespace

ModelledLine ModelAssembledLine(std::string_view text, uint16_t address) {
  for (const test::GoldenLine& golden : test::kGoldenLines) {
    if (text == golden.text) return Moved(golden, address);
  }
  if (std::find(kRefusedLines.begin(), kRefusedLines.end(), text) != kRefusedLines.end()) {
    return {Outcome::kRefused, {}};
  }
  return {Outcome::kUnknown, {}};
}

const std::vector<std::string>& StormInstructionTexts() {
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> all;
    for (const test::GoldenLine& golden : test::kGoldenLines) all.emplace_back(golden.text);
    all.insert(all.end(), kRefusedLines.begin(), kRefusedLines.end());
    all.insert(all.end(), kOpenLines.begin(), kOpenLines.end());
    return all;
  }();
  return texts;
}

Image ImageAfterLine(const Image& before, const Image& after, std::string_view text, uint16_t address) {
  const ModelledLine line = ModelAssembledLine(text, address);
  Image image = before;
  switch (line.outcome) {
    case Outcome::kBytes:
      std::copy(line.bytes.begin(), line.bytes.end(), image.begin() + address);
      return image;
    case Outcome::kRefused:
      return image;
    case Outcome::kUnknown: {
      // At most three bytes from the row's address, and none beyond FFFFh.
      const uint32_t end = std::min<uint32_t>(address + 3u, 0x10000u);
      std::copy(after.begin() + address, after.begin() + end, image.begin() + address);
      return image;
    }
  }
  return image;
}

std::string ModelHexFile(const Image& memory, uint16_t start, uint16_t end) {
  std::string text;
  char field[8];
  for (uint32_t address = start; address <= end; address += 16) {
    const uint32_t length = std::min<uint32_t>(16, end - address + 1);
    uint32_t sum = length + (address >> 8) + (address & 0xFF);
    std::snprintf(field, sizeof field, ":%02X%04X", length, address);
    text += field;
    text += "00";
    for (uint32_t i = 0; i < length; ++i) {
      sum += memory[address + i];
      std::snprintf(field, sizeof field, "%02X", memory[address + i]);
      text += field;
    }
    std::snprintf(field, sizeof field, "%02X\r\n", (0x100 - (sum & 0xFF)) & 0xFF);
    text += field;
  }
  return text + ":00000001FF\r\n";
}

}  // namespace vortan::storm
