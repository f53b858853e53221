/*
 * Asks for two hex addresses on the message row, the second only once the first was read, and
 * returns them as a range or shows one error and returns nothing.
 */
#include "vortan/ui/AddressRangePrompt.h"

#include <optional>

#include "vortan/ui/LineInput.h"
#include "vortan/ui/Messages.h"
#include "vortan/ui/Screen.h"
#include "vortan/ui/ScreenLayout.h"

namespace vortan {

std::optional<AddressRange> AskAddressRange(const AddressRangeLayout& layout) {
  const int row = ScreenLayout.messageRow;
  PutText(layout.start.labelColumn, row, layout.start.label);
  const std::optional<uint16_t> start = ReadHexWord(layout.start.fieldColumn, row);
  std::optional<uint16_t> end;
  if (start) {
    PutText(layout.end.labelColumn, row, layout.end.label);
    end = ReadHexWord(layout.end.fieldColumn, row);
  }
  if (!start || !end) {
    if (layout.clearBeforeInvalidAddress) ClearMessageLine();
    ShowError(Message::InvalidAddress);
    return std::nullopt;
  }
  // Equal addresses pass, so 0100h to 0100h is accepted, while 0200h to 01FFh is refused.
  if (*start > *end) {
    ShowError(Message::StartAfterEnd);
    return std::nullopt;
  }
  return AddressRange{*start, *end};
}

}  // namespace vortan
