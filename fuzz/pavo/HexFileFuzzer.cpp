// Fuzz target: pavo's HEX file check and download. Property: a file that the check accepts
// goes to the board as exactly the data bytes of its type 00 records, in file order and at
// their addresses, followed by the start command; a file that it refuses sends nothing.
// The expected bytes come from a slow, plain reading of the accepted text.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "FuzzCheck.h"
#include "FuzzServices.h"
#include "pavo/HexText.h"
#include "pavo/Pavoprotocol.h"
#include "pavo/Protocol.h"

namespace {

using pavo::fuzz::AcknowledgingLink;
using AddressedBytes = std::vector<std::pair<uint32_t, uint8_t>>;

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool IsTrailing(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f' || c == '\x1A';
}

// In an accepted text every line that is not blank, once trailing white space and end-of-
// file bytes are dropped, is one sound record.
AddressedBytes ModelDataBytes(std::string_view text) {
  AddressedBytes bytes;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    while (!line.empty() && IsTrailing(line.back())) line.remove_suffix(1);
    if (line.empty()) continue;
    FUZZ_CHECK(line[0] == ':', "an accepted record starts with ':'");
    FUZZ_CHECK(line.size() % 2 == 1, "an accepted record has whole bytes");
    std::vector<uint8_t> record;
    uint8_t sum = 0;
    for (size_t i = 1; i < line.size(); i += 2) {
      const int high = DigitValue(line[i]);
      const int low = DigitValue(line[i + 1]);
      FUZZ_CHECK(high >= 0 && low >= 0, "an accepted record holds only hex digits");
      record.push_back(uint8_t(high * 16 + low));
      sum = uint8_t(sum + record.back());
    }
    FUZZ_CHECK(record.size() >= 5 && record.size() == size_t(record[0]) + 5, "an accepted record has its length");
    FUZZ_CHECK(sum == 0, "an accepted record has its checksum");
    if (record[3] != 0x00) continue;
    const uint32_t address = uint32_t(record[1]) << 8 | record[2];
    for (size_t i = 0; i < record[0]; ++i) bytes.emplace_back(address + uint32_t(i), record[4 + i]);
  }
  return bytes;
}

uint8_t XorOf(const std::vector<uint8_t>& block) {
  uint8_t sum = 0;
  for (uint8_t b : block) sum ^= b;
  return sum;
}

// What a loader would store from the blocks on the wire; true when the last block was the
// start command.
bool DecodeWire(const std::vector<std::vector<uint8_t>>& writes, AddressedBytes& bytes) {
  FUZZ_CHECK(!writes.empty() && writes[0] == std::vector<uint8_t> {0x80}, "the run starts with the sync byte");
  size_t i = 1;
  while (i < writes.size()) {
    const std::vector<uint8_t>& header = writes[i++];
    FUZZ_CHECK(header.size() == 8 && header[0] == 0x00 && XorOf(header) == 0, "a header is sound");
    if (header[1] == 0x02) {
      FUZZ_CHECK(i == writes.size(), "nothing follows the start command");
      return true;
    }
    FUZZ_CHECK(header[1] == 0x00, "only Mode 0 loads");
    const size_t length = header[4];
    FUZZ_CHECK(length >= 3 && length <= 66, "the block length fits the loader");
    uint32_t address = uint32_t(header[2]) << 8 | header[3];
    for (bool ended = false; !ended;) {
      FUZZ_CHECK(i < writes.size(), "a transfer ends with its EOT block");
      const std::vector<uint8_t>& block = writes[i++];
      FUZZ_CHECK(block.size() == length && XorOf(block) == 0, "a block has its announced length and checksum");
      size_t from = 1;
      size_t count = length - 2;
      if (block[0] == 0x02) {
        from = 2;
        count = block[1];
        FUZZ_CHECK(count <= length - 3, "an EOT block holds its count");
        for (size_t k = from + count; k + 1 < length; ++k) FUZZ_CHECK(block[k] == 0, "EOT padding is zero");
        ended = true;
      } else {
        FUZZ_CHECK(block[0] == 0x01, "a block is a data or an EOT block");
      }
      for (size_t k = 0; k < count; ++k) bytes.emplace_back(address++, block[from + k]);
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  AcknowledgingLink link;
  pavo::fuzz::SilentConsole console;
  pavo::fuzz::CountingClock clock;
  pavo::fuzz::NoFiles files;
  pavo::TProtocol protocol(link, console, clock);
  protocol.SetPortName("COM1");
  protocol.Open();
  protocol.SetTimeouts(0, 2, 100, 0, 0);
  FUZZ_CHECK(protocol.Synchronize(), "an answering board synchronises");
  pavo::TPavoProtocol loader(&protocol, files, console, clock);

  const pavo::THexScan scan = pavo::ScanHexText(text);
  const int status = loader.DownloadHexText(text);
  if (!scan.ok) {
    FUZZ_CHECK(status == pavo::kExitFailure, "a refused file fails the run");
    FUZZ_CHECK(link.writes.size() == 1, "a refused file sends no block");
    return 0;
  }
  FUZZ_CHECK(status == pavo::kExitSuccess, "an accepted file on an answering board succeeds");
  AddressedBytes sent;
  FUZZ_CHECK(DecodeWire(link.writes, sent), "the run ends with the start command");
  const AddressedBytes expected = ModelDataBytes(text);
  FUZZ_CHECK(sent == expected, "exactly the data bytes of the type 00 records are sent");
  FUZZ_CHECK(sent.size() == scan.dataBytes, "the check counts the bytes it sends");
  return 0;
}
