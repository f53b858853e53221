#pragma once
// Where the lines of a listing go: a block that the listing writes its lines into, one after
// the other, and that is handed on whole when full (standard output, the LOG file, a text).
// A listing of the whole image has some 40000 lines; each costs a few stores here, and the
// output sees a few large blocks instead of one call per line.
#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

namespace vortan {

// The longest line a listing writes into the room of one line.
constexpr size_t kListingLineRoom = 512;

class ListingOutput {
 public:
  // `take` gets whole lines, each ended by '\n'; false stops the listing (standard output
  // failed, the LOG file was closed by a failed write).
  using Take = std::function<bool(std::string_view lines)>;
  explicit ListingOutput(Take take);
  ListingOutput(const ListingOutput&) = delete;
  ListingOutput& operator=(const ListingOutput&) = delete;

  // Room for one line of up to kListingLineRoom characters.
  char* Room() {
    if (next_ > last_) Hand();
    return next_;
  }
  // Ends the line written at Room() before `end`. False once the listing has stopped.
  bool Commit(char* end) {
    *end = '\n';
    next_ = end + 1;
    return !stopped_;
  }
  // For a run of many short lines (a code listing): where the next line goes and the last
  // place a line may start; the caller writes its lines, each ended by '\n', and hands the
  // place after them back with Carry, which makes room again when the block is full.
  char* Next() const { return next_; }
  const char* Last() const { return last_; }
  char* Carry(char* next) {
    next_ = next;
    if (next_ > last_) Hand();
    return next_;
  }
  // A whole line given as text, of any length.
  bool Line(std::string_view text);
  // Whole lines, each ended by '\n', handed on as they are.
  bool Lines(std::string_view lines);
  // Hands on what is left; false when the listing stopped, now or before.
  bool Finish();
  bool Stopped() const { return stopped_; }

 private:
  // Large enough that the hand-overs are few, small enough that little memory is touched.
  static constexpr size_t kBlockSize = 16 * 1024;
  void Hand();

  Take take_;
  std::unique_ptr<char[]> block_;
  char* next_;  // where the next line goes
  char* last_;  // the last place a line may start: room for a whole line and its end behind it
  bool stopped_ = false;
};

}  // namespace vortan
