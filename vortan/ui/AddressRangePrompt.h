#pragma once
// The start and end address asked in the message row before a range is saved or listed.
// The save command and the LOG listings each keep their own texts and columns.
#include <cstdint>
#include <optional>
#include <string_view>

#include "vortan/core/AddressRange.h"

namespace vortan {

struct AddressField {
  int labelColumn;
  std::string_view label;
  int fieldColumn;
};

struct AddressRangeLayout {
  AddressField start;
  AddressField end;
  // The save command blanks the prompt and message rows before "Invalid address"; the
  // LOG listings leave "Writing to File ..." standing above it.
  bool clearBeforeInvalidAddress;
};

inline constexpr AddressRangeLayout kSaveRangeLayout{
    {3, "Start Address: ", 18}, {25, "End Address : ", 39}, true};
inline constexpr AddressRangeLayout kListingRangeLayout{
    {3, "Start Address : ", 19}, {26, "End Address : ", 40}, false};

// Asks for the start address, then for the end address. Nothing, after its message
// ("Invalid address", "Start address is greater than end address"), for a range that
// cannot be used.
std::optional<AddressRange> AskAddressRange(const AddressRangeLayout& layout);

}  // namespace vortan
