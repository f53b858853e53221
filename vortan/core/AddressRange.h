#pragma once
// A range of code memory addresses, both ends included: what a load filled, what a save or
// a listing is asked for.
#include <cstdint>

namespace vortan {

struct AddressRange {
  uint16_t first = 0, last = 0;  // both included
  bool operator==(const AddressRange&) const = default;
};

}  // namespace vortan
