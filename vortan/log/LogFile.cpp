/*
 * Keeps the session's LOG file from opening to close and turns a failed write or flush into a
 * closed file with a message. Writes and flushes do nothing while the file is closed, so callers
 * can go on after a failure without checking.
 */
#include "vortan/log/LogFile.h"

#include <memory>

#include "vortan/listing/LogFileStore.h"
#include "vortan/ui/Messages.h"
#include "vortan/ui/Screen.h"
#include "vortan/ui/ScreenLayout.h"

namespace vortan {

namespace {

// The file is dropped before ShowLogStatus, which would otherwise find it open and write the
// header into it, failing again.
void WriteFailed(Session& session) {
  if (session.logFile != nullptr) session.logFile->Discard();
  session.logFile.reset();
  ShowError(Message::FileAccessError);
  ShowLogStatus(session);
  session.logFileName = "VORTAN.LOG";
}

}  // namespace

// Opened in a local first, so a failure leaves the session's current file as it was.
bool OpenLogFile(Session& session, const std::string& name, bool append) {
  auto file = std::make_unique<LogFileStore>();
  if (!file->Open(name, append)) return false;
  session.logFile = std::move(file);
  return true;
}

void WriteLogLine(Session& session, std::string_view text) {
  if (!session.LogFileOpen()) return;
  if (session.logFile == nullptr || !session.logFile->AddLine(text)) WriteFailed(session);
}

void FlushLog(Session& session) {
  if (!session.LogFileOpen()) return;
  if (session.logFile == nullptr || !session.logFile->Flush()) WriteFailed(session);
}

void CloseLogFile(Session& session) {
  // What the file system reports only at the close (a network file system's late write
  // error) is a failed write like any other.
  if (session.logFile != nullptr && !session.logFile->Close()) ShowError(Message::FileAccessError);
  // Dropped even when the close failed, so the session counts it as closed either way.
  session.logFile.reset();
}

void CloseLogAtExit(Session& session) {
  if (session.LogFileOpen()) CloseLogFile(session);
}

void ShowLogStatus(Session& session) {
  const int row = ScreenLayout.messageRow;
  PutText(59, row, std::string(21, ' '));
  PutTextAttr(59, row, "  LOG-File : ", kAttrValue);
  PutText(72, row, session.LogFileOpen() ? "opened" : "closed");
  if (!session.LogFileOpen()) return;
  const std::string rule = ";" + std::string(74, '=');
  // If a header line fails, WriteFailed has already redrawn the field as closed, and the remaining
  // lines do nothing.
  WriteLogLine(session, rule);
  WriteLogLine(session, ";" + std::string(27, ' ') + "VORTAN V3.0 - LOG-File");
  WriteLogLine(session, rule);
  WriteLogLine(session, ";");
}

}  // namespace vortan
