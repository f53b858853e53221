#pragma once
// The simulated board on the far end of a pseudo-terminal: a thread that feeds every
// byte arriving on the master to the board model and writes the model's answers back, no
// sooner than the bytes answered would have come over a real line at the port's rate.
#include <atomic>
#include <thread>

#include "BoardModel.h"
#include "PtyPair.h"

namespace pavo::testing {

class PtyBoard {
 public:
  explicit PtyBoard(BoardBehaviour behaviour = {});
  ~PtyBoard();

  const std::string& device() const { return pty_.slavePath(); }
  int master() const { return pty_.master(); }
  // Ends the board's thread; the model may be inspected afterwards.
  void Stop();
  // The cable goes, as an unplugged adapter does: the board stops and its end closes.
  void HangUp();
  const BoardModel& model() const { return model_; }
  // How much later than asked the second answer went out: a busy machine holds a thread up.
  int secondAnswerLateUs() const { return secondAnswerLateUs_; }

 private:
  void Run();

  PtyPair pty_;
  BoardModel model_;
  std::atomic<bool> stop_ {false};
  std::atomic<int> secondAnswerLateUs_ {0};
  std::thread thread_;
};

}  // namespace pavo::testing
