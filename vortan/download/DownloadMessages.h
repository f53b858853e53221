#pragma once
// The download's texts in the bottom panel: longer than one message (pavo names a device
// path and the reason), so they may take the prompt row and the message row together.
#include <string_view>

namespace vortan {

// How long a download's message stays: a fault has more to read than a success.
constexpr int kDownloadFaultHoldMs = 3000;
constexpr int kDownloadNoticeHoldMs = 1500;

// Shows `text` over the prompt and message rows (broken at blanks, 55 columns each), with
// the error signal when `fault`, holds it for `holdMs` and blanks both rows.
void ShowDownloadMessage(std::string_view text, bool fault, int holdMs);
// `text` in the message row until something else is written there.
void ShowDownloadStatus(std::string_view text);

}  // namespace vortan
