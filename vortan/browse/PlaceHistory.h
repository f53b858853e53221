#pragma once
// Where Ctrl-G came from, for Ctrl-B: the cursor's address and its row in the window, so
// that going back shows the place as it was even after the lines changed (a retrace after an
// edit). The oldest places are forgotten beyond kPlaces.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

namespace vortan {

struct Place {
  uint16_t address = 0;
  int row = 0;
  bool operator==(const Place&) const = default;
};

class PlaceHistory {
 public:
  static constexpr size_t kPlaces = 256;

  void Push(Place place);
  // The place pushed last, taken off; nothing when there is none.
  std::optional<Place> Pop();
  size_t Size() const { return places_.size(); }

 private:
  std::deque<Place> places_;
};

}  // namespace vortan
