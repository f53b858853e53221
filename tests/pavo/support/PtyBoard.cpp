#include "PtyBoard.h"

#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <chrono>

#include "LineTime.h"
#include "RunProgram.h"

namespace pavo::testing {

PtyBoard::PtyBoard(BoardBehaviour behaviour) : model_(behaviour) {
  thread_ = std::thread([this] { Run(); });
}

PtyBoard::~PtyBoard() {
  Stop();
  ForgetRunMarks(device());
}

void PtyBoard::Stop() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

void PtyBoard::HangUp() {
  Stop();
  pty_.CloseMaster();
}

void PtyBoard::Run() {
  // A board is hardware that answers as soon as the bytes are in. The thread that plays it
  // would otherwise wait its turn behind a busy machine's builds and miss the loader's 32 ms
  // answer time, which no real board does; where the system allows it, it runs first.
  sched_param first{};
  first.sched_priority = 1;
  pthread_setschedparam(pthread_self(), SCHED_FIFO, &first);
  LineTime line;
  while (!stop_) {
    pollfd pfd {pty_.master(), POLLIN, 0};
    if (poll(&pfd, 1, 5) <= 0 || !(pfd.revents & POLLIN)) continue;
    uint8_t buffer[512];
    ssize_t n = read(pty_.master(), buffer, sizeof buffer);
    if (n <= 0) continue;
    const auto readAt = std::chrono::steady_clock::now();
    const uint32_t rate = LineRate(pty_.master());
    for (ssize_t i = 0; i < n; ++i) {
      const auto in = line.Arrive(readAt, rate);
      std::vector<uint8_t> answer = model_.Receive(buffer[i]);
      if (model_.hungUp()) {
        pty_.CloseMaster();
        return;
      }
      if (answer.empty()) continue;
      WaitUntil(in);
      if (int delay = model_.answerDelayMs(); delay > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
      }
      if (int gap = model_.secondAnswerDelayUs(); gap > 0 && answer.size() > 1) {
        WriteAllTo(pty_.master(), answer.data(), 1);
        const auto first = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::microseconds(gap));
        WriteAllTo(pty_.master(), answer.data() + 1, answer.size() - 1);
        const auto took = std::chrono::steady_clock::now() - first;
        secondAnswerLateUs_ = int(std::chrono::duration_cast<std::chrono::microseconds>(took).count()) - gap;
        continue;
      }
      WriteAllTo(pty_.master(), answer.data(), answer.size());
    }
  }
}

}  // namespace pavo::testing
