#pragma once
// A small code image for the tracer's tests: bytes placed at addresses, each placed byte
// marked as loaded.
#include <array>
#include <bitset>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "vortan/trace/CodeTracer.h"

namespace vortan::trace::test {

// Bytes from an address on.
struct Piece {
  uint16_t address;
  std::vector<uint8_t> bytes;
};

class TraceImage {
 public:
  explicit TraceImage(std::initializer_list<Piece> pieces = {}) {
    for (const Piece& piece : pieces) Put(piece.address, piece.bytes);
  }
  void Put(uint16_t address, const std::vector<uint8_t>& bytes) {
    for (const uint8_t byte : bytes) {
      (*bytes_)[address] = byte;
      loaded_->set(address++);
    }
  }
  CodeImage Image() const { return {*bytes_, *loaded_}; }
  const std::array<uint8_t, 65536>& Bytes() const { return *bytes_; }
  const std::bitset<65536>& Loaded() const { return *loaded_; }

 private:
  std::unique_ptr<std::array<uint8_t, 65536>> bytes_ = std::make_unique<std::array<uint8_t, 65536>>();
  std::unique_ptr<std::bitset<65536>> loaded_ = std::make_unique<std::bitset<65536>>();
};

}  // namespace vortan::trace::test
