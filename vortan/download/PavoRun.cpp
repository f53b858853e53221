#include "vortan/download/PavoRun.h"

#include <unistd.h>

#include <array>
#include <cstdlib>
#include <utility>

namespace vortan {

namespace {

// pavo's descriptors: the progress pipe after the standard three, the image after it.
constexpr int kProgressFd = 3;
constexpr char kImagePath[] = "/proc/self/fd/4";
// Typed bytes held for a pavo that does not read them.
constexpr size_t kMaxWaitingInput = 64 * 1024;

// Reads a pipe unless it has ended; true once it has.
bool ReadUnlessEnded(int fd, bool ended, std::string& into) { return ended || ReadPipe(fd, into) == PipeRead::kEnd; }

}  // namespace

std::string FindPavo() {
  // The pavo installed or built together with this vortan speaks its interface.
  if (const std::string own = OwnProgramDirectory(); !own.empty() && IsExecutableFile(own + "/pavo")) {
    return own + "/pavo";
  }
  return FindProgramOnPath("pavo", std::getenv("PATH"));
}

std::unique_ptr<PavoRun> PavoRun::Start(const std::string& program, const DownloadSettings& settings,
                                        std::string_view hexText, std::string& error) {
  const int image = AnonymousFile("vortan-download.hex", hexText, error);
  if (image < 0) return nullptr;
  const PavoCommand command = MakePavoCommand(program, settings, kProgressFd, kImagePath);
  ChildStart start;
  start.path = program;
  start.arguments = command.arguments;
  start.environment = command.environment;
  start.inputPipe = settings.monitor;
  start.extraOutputs = 1;
  start.passedFiles = {image};
  std::unique_ptr<ChildProcess> child = ChildProcess::Start(start, error);
  ::close(image);
  if (!child) return nullptr;
  return std::unique_ptr<PavoRun>(new PavoRun(std::move(child)));
}

PavoRun::~PavoRun() = default;

void PavoRun::ReadEverything() {
  outputEnded_ = ReadUnlessEnded(child_->Output(), outputEnded_, output_);
  errorsEnded_ = ReadUnlessEnded(child_->Errors(), errorsEnded_, errors_);
  progressEnded_ = ReadUnlessEnded(child_->ExtraOutput(0), progressEnded_, progressBuffer_);
  for (const std::string& line : TakeLines(progressBuffer_, progressEnded_)) {
    if (std::optional<PavoProgress> event = ParsePavoProgress(line)) progress_.push_back(*event);
  }
}

void PavoRun::Wait(int timeoutMs, int keyFd) {
  if (!toSend_.empty()) {
    if (const std::optional<size_t> sent = WritePipe(child_->Input(), toSend_)) {
      toSend_.erase(0, *sent);
    } else {
      toSend_.clear();  // pavo no longer reads: what was typed has nowhere to go
    }
  }
  const std::array<int, 4> watched = {outputEnded_ ? -1 : child_->Output(), errorsEnded_ ? -1 : child_->Errors(),
                                      progressEnded_ ? -1 : child_->ExtraOutput(0), keyFd};
  WaitForInput(watched, timeoutMs);
  ReadEverything();
}

std::vector<PavoProgress> PavoRun::TakeProgress() { return std::exchange(progress_, {}); }

std::string PavoRun::TakeOutput() { return std::exchange(output_, {}); }

std::string PavoRun::ErrorText() const {
  std::string text;
  std::string rest = errors_;
  for (const std::string& line : TakeLines(rest, true)) {
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    if (!text.empty()) text += '\n';
    text += line;
  }
  return text;
}

std::optional<int> PavoRun::Status() {
  const std::optional<int> status = child_->Status();
  if (status) ReadEverything();
  return status;
}

bool PavoRun::Send(std::string_view bytes) {
  if (child_->Input() < 0 || toSend_.size() + bytes.size() > kMaxWaitingInput) return false;
  toSend_ += bytes;
  if (const std::optional<size_t> sent = WritePipe(child_->Input(), toSend_)) {
    toSend_.erase(0, *sent);
    return true;
  }
  toSend_.clear();
  return false;
}

void PavoRun::CloseInput() {
  // What was typed last goes first, as far as the pipe takes it.
  WritePipe(child_->Input(), toSend_);
  toSend_.clear();
  child_->CloseInput();
}

void PavoRun::Signal(int signal) { child_->Signal(signal); }

}  // namespace vortan
