/*
 * Gathers listing lines in one block and passes them to the callback in order; once that returns
 * false, later text is dropped and the calls report false.
 */
#include "vortan/listing/ListingOutput.h"

#include <cstring>
#include <string>

namespace vortan {

// A line begun at last_, offset 15871, can hold 512 characters and still put its '\n' at 16383,
// the block's last byte.
ListingOutput::ListingOutput(Take take)
    : take_(std::move(take)),
      block_(std::make_unique_for_overwrite<char[]>(kBlockSize)),
      next_(block_.get()),
      last_(block_.get() + kBlockSize - kListingLineRoom - 1) {}

void ListingOutput::Hand() {
  const auto used = static_cast<size_t>(next_ - block_.get());
  if (used > 0 && !stopped_ && !take_({block_.get(), used})) stopped_ = true;
  next_ = block_.get();
}

bool ListingOutput::Line(std::string_view text) {
  if (text.size() <= kListingLineRoom) {
    char* room = Room();
    if (!text.empty()) std::memcpy(room, text.data(), text.size());  // an empty view may have no data
    return Commit(room + text.size());
  }
  // The block goes out first, so this long line stays behind the lines before it.
  Hand();
  if (!stopped_ && !take_(std::string(text) + '\n')) stopped_ = true;
  return !stopped_;
}

bool ListingOutput::Lines(std::string_view lines) {
  Hand();
  if (!lines.empty() && !stopped_ && !take_(lines)) stopped_ = true;
  return !stopped_;
}

bool ListingOutput::Finish() {
  Hand();
  return !stopped_;
}

}  // namespace vortan
