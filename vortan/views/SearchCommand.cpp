#include "vortan/views/SearchCommand.h"

#include <string>

#include "vortan/ui/ConsoleServices.h"
#include "vortan/ui/LineInput.h"
#include "vortan/ui/Messages.h"
#include "vortan/ui/Screen.h"
#include "vortan/ui/ScreenLayout.h"
#include "vortan/views/CodeSearch.h"

namespace vortan {

namespace {

constexpr int kFieldColumn = 12;
constexpr int kFieldWidth = 45;

// The last search of either view, for F3; its text is offered again by Ctrl-F.
std::optional<SearchRequest> lastSearch;
std::string lastTyped;

// "Search : " in the prompt row and the text typed after it; nothing for Esc.
std::optional<std::string> AskSearchText() {
  ClearMessageLine();
  PutText(3, ScreenLayout.promptRow, "Search : ");
  ShowCursor();
  SetTextBackground(0);
  const EditedLine line = EditLine(kFieldColumn, ScreenLayout.promptRow, kFieldWidth, lastTyped, false);
  SetTextBackground(1);
  ClearMessageLine();
  if (line.exitKey != kKeyEnter) return std::nullopt;
  return line.text;
}

}  // namespace

std::optional<uint16_t> SearchFromCursor(uint16_t cursor, bool ask, bool instructionsToo) {
  if (ask || !lastSearch) {
    const std::optional<std::string> typed = AskSearchText();
    if (!typed) return std::nullopt;
    std::optional<SearchRequest> request = ParseSearch(*typed, instructionsToo);
    if (!request) {
      ShowError(Message::InvalidInput);
      return std::nullopt;
    }
    lastTyped = *typed;
    lastSearch = std::move(request);
  }
  const SearchRequest& search = *lastSearch;
  if (search.kind == SearchKind::kInstruction && !instructionsToo) {
    // The hex dump view has no instructions to search.
    ShowError(Message::InvalidInput);
    return std::nullopt;
  }
  const std::optional<SearchHit> hit = search.kind == SearchKind::kBytes
                                           ? FindBytes(search.bytes, cursor, search.backward)
                                           : FindInstruction(search.words, cursor, search.backward);
  if (!hit) {
    ShowNotice("Not found");
    return std::nullopt;
  }
  if (hit->wrapped) ShowNotice(search.backward ? "Search wrapped at 0000h" : "Search wrapped at FFFFh");
  return hit->address;
}

}  // namespace vortan
