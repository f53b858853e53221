#pragma once
// The changes Ctrl-N, the comment key and the mark keys make to the notes on the image (the
// control file), each worked out on a copy: the notes as they become and the name of the
// step for the journal, or why the change is refused.
//   A name is a label both assemblers take (a letter or '_' first, no reserved word, no
//   made-up label L0123 or D01FD), of at most 32 characters, and names no other address;
//   an empty name removes the address's name.
//   A comment of any text; an empty one removes the address's comment.
//   A mark makes a range code, data, text or a table of words; it replaces what other marks
//   said about those bytes (a table of words keeps an even length).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "vortan/core/AddressRange.h"
#include "vortan/core/ControlDirectives.h"

namespace vortan {

struct NoteEdit {
  std::optional<ControlFile> control;  // the notes after the change; none when refused
  std::string what;                    // the step ("name START at 0100h"), or why refused
};

NoteEdit NameAddress(const ControlFile& control, uint16_t address, std::string_view name);
NoteEdit CommentAddress(const ControlFile& control, uint16_t address, std::string_view text);
NoteEdit MarkRange(const ControlFile& control, AddressRange range, ControlRangeKind kind);

// The name the notes give `address` (a label's or an entry's); empty when none.
std::string NameInNotes(const ControlFile& control, uint16_t address);
// The comment the notes give `address`; empty when none.
std::string CommentInNotes(const ControlFile& control, uint16_t address);

}  // namespace vortan
