#pragma once
// A control file: what the user knows of an image that a tracer cannot find out, one
// directive a line, '#' starting a comment:
//   entry ADDR [NAME]   code starts here (reached from outside, or at run time)
//   label ADDR NAME     the name of an address
//   code A-B            these bytes are instructions
//   data A-B            these bytes are data
//   text A-B            these bytes are text
//   words A-B           a table of code addresses, two bytes each, high byte first
//   comment ADDR TEXT   a comment on that line of the listing; TEXT runs to the line's end
// Addresses are hex as people write them: 1F00, 1F00H, 0FFFFH, 0x1F00; a range includes
// both ends, and "A" alone is the one byte. The same text comes back from the writer, so
// that a user can start from what a run concluded, edit it and run again.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vortan/annotations/AnnotationError.h"
#include "vortan/core/ControlDirectives.h"

namespace vortan {

struct ControlFileRead {
  ControlFile control;
  std::optional<AnnotationError> error;  // the first line that could not be read
};

// The word of a range's directive: "code", "data", "text", "words".
std::string_view DirectiveWord(ControlRangeKind kind);

// The directives of `text`. Errors name `fileName` and the line: a word that is no
// directive, an address that is none, a name that is no assembler name or that names two
// addresses, a range that ends before it starts, a table of words of an odd length.
ControlFileRead ReadControlFile(std::string_view text, std::string_view fileName);

// The directives as the reader takes them: entries, labels, ranges and comments, each kind
// in its order, addresses as four hex digits. Line ends inside a comment become blanks.
std::string WriteControlFile(const ControlFile& control);

// The control file kept beside an image file: its extension replaced by ".ctl" (added when it
// has none): prog.hex gives prog.ctl, the workbench's and the batch listing's alike.
std::string ControlFileNameBeside(std::string_view imageFile);

}  // namespace vortan
