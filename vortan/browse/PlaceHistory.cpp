/*
 * A bounded stack: Push adds at the back and drops the front beyond kPlaces; Pop takes the newest.
 */
#include "vortan/browse/PlaceHistory.h"

namespace vortan {

void PlaceHistory::Push(Place place) {
  places_.push_back(place);
  if (places_.size() > kPlaces) places_.pop_front();
}

std::optional<Place> PlaceHistory::Pop() {
  if (places_.empty()) return std::nullopt;
  const Place place = places_.back();
  places_.pop_back();
  return place;
}

}  // namespace vortan
