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

// "Search : " in the prompt row and the text typed after it, starting from the last search;
// nothing for Esc.
std::optional<std::string> AskSearchText(const std::string& lastTyped) {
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

void SearchFromCursor(Session& session, uint16_t cursor, bool ask, bool instructionsToo,
                      const std::function<bool(uint16_t)>& moveTo) {
  // The session keeps the text of the last search that could be read; F3 reads it again. In
  // the hex dump view, which has no instructions to search, a search for an instruction
  // text is no search.
  std::string typed = session.lastSearch;
  if (ask || typed.empty()) {
    const std::optional<std::string> asked = AskSearchText(session.lastSearch);
    if (!asked) return;
    typed = *asked;
  }
  const std::optional<SearchRequest> request = ParseSearch(typed, instructionsToo);
  if (!request) {
    ShowError(Message::InvalidInput);
    return;
  }
  session.lastSearch = typed;
  const SearchRequest& search = *request;
  const std::optional<SearchHit> hit = search.kind == SearchKind::kBytes
                                           ? FindBytes(session.code, search.bytes, cursor, search.backward)
                                           : FindInstruction(session, search.words, cursor, search.backward);
  if (!hit) {
    ShowNotice("Not found");
    return;
  }
  if (moveTo(hit->address) && hit->wrapped) ShowNotice(search.backward ? "Search wrapped at 0000h" : "Search wrapped at FFFFh");
}

}  // namespace vortan
