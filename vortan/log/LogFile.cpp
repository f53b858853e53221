#include "vortan/log/LogFile.h"

#include "vortan/listing/LogFileStore.h"
#include "vortan/ui/Messages.h"
#include "vortan/ui/Screen.h"
#include "vortan/core/Session.h"
#include "vortan/ui/ScreenLayout.h"

namespace vortan {

namespace {

LogFileStore& TheLogFile() {
  static LogFileStore file;
  return file;
}

void WriteFailed() {
  TheLogFile().Discard();
  logFileOpen = false;
  ShowError(Message::FileAccessError);
  ShowLogStatus();
  logFileName = "VORTAN.LOG";
}

}  // namespace

bool OpenLogFile(const std::string& name, bool append) { return TheLogFile().Open(name, append); }

void WriteLogLine(std::string_view text) {
  if (!logFileOpen) return;
  if (!TheLogFile().AddLine(text)) WriteFailed();
}

void FlushLog() {
  if (!logFileOpen) return;
  if (!TheLogFile().Flush()) WriteFailed();
}

void CloseLogFile() {
  // What the file system reports only at the close (a network file system's late write
  // error) is a failed write like any other.
  if (!TheLogFile().Close()) ShowError(Message::FileAccessError);
}

void CloseLogAtExit() {
  if (logFileOpen) CloseLogFile();
  logFileOpen = false;
}

void ShowLogStatus() {
  const int row = ScreenLayout.messageRow;
  PutText(59, row, std::string(21, ' '));
  PutTextAttr(59, row, "  LOG-File : ", kAttrValue);
  PutText(72, row, logFileOpen ? "opened" : "closed");
  if (!logFileOpen) return;
  const std::string rule = ";" + std::string(74, '=');
  WriteLogLine(rule);
  WriteLogLine(";" + std::string(27, ' ') + "VORTAN V3.0 - LOG-File");
  WriteLogLine(rule);
  WriteLogLine(";");
}

}  // namespace vortan
