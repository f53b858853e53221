#pragma once
// The F10 dialog of the views: opens the LOG file under a name the user types, or closes
// it or keeps it for more; and the question whether symbols or data are to be written.
#include "vortan/core/Session.h"

namespace vortan {

// With the LOG file closed: asks for its name and opens it (asking first whether an
// existing file is to be overwritten or appended to). With it open: asks "Close or Add".
// Afterwards LogFileOpen() tells whether the caller may write.
void LogFileCommand(Session& session);

// "Writing <S>ymbols or <D>ata to LOG-File ? " in the message row, with the cursor in the
// answer cell; the caller reads the answer.
void ShowSymbolsOrDataQuestion();
constexpr int kSymbolsOrDataAnswerColumn = 49;

}  // namespace vortan
