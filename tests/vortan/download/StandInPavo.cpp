// A stand-in for pavo that speaks the interface the workbench runs pavo with, without a
// board: it checks the command line, records what it got, opens the port named by
// PAVO_COM1 and writes the progress lines a download of the HEX file's data bytes would
// give, in 64-byte blocks. Environment:
//   STANDIN_RECORD    a file that gets "ARGS <arguments>", "PORT <device>" and then the HEX text
//   STANDIN_REFUSE    a block number (1-based) that the "loader" refuses
//   STANDIN_BLOCK_MS  a pause before each block's progress line
//   STANDIN_BANNER    with -monitor: what the "board" sends first after the start; then it
//                     echoes its standard input, line by line prefixed with "echo: ", until
//                     that input ends
// Exit status as pavo's: 0 started, 1 failure, 2 usage, 130 after SIGINT.
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

int progressFd = -1;
volatile sig_atomic_t interrupted = 0;

void Progress(const std::string& line) {
  const std::string text = line + "\n";
  if (write(progressFd, text.data(), text.size()) < 0) std::perror("progress");
}

int Fail(const std::string& text) {
  Progress("error " + text);
  std::fprintf(stderr, "%s\n", text.c_str());
  return 1;
}

int HexValue(const std::string& text, size_t at, size_t digits) {
  return static_cast<int>(std::strtol(text.substr(at, digits).c_str(), nullptr, 16));
}

// The data bytes of the HEX text's data records.
long DataBytes(const std::string& hex) {
  long total = 0;
  for (size_t at = hex.find(':'); at != std::string::npos; at = hex.find(':', at + 1)) {
    if (at + 9 <= hex.size() && HexValue(hex, at + 7, 2) == 0) total += HexValue(hex, at + 1, 2);
  }
  return total;
}

}  // namespace

int main(int argc, char** argv) {
  std::signal(SIGINT, [](int) { interrupted = 1; });
  std::vector<std::string> args(argv + 1, argv + argc);
  bool monitor = false;
  std::string file;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "-progress" && i + 1 < args.size()) {
      progressFd = std::atoi(args[++i].c_str());
    } else if (args[i] == "-monitor") {
      monitor = true;
    } else if (args[i][0] != '-') {
      file = args[i];
    }
  }
  if (progressFd < 0 || file.empty()) {
    std::fprintf(stderr, "pavo: stand-in: no -progress or no file\n");
    return 2;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) return Fail("pavo: cannot open " + file + ": " + std::strerror(errno));
  const std::string hex((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const char* port = std::getenv("PAVO_COM1");
  if (const char* record = std::getenv("STANDIN_RECORD")) {
    std::string joined;
    for (const std::string& arg : args) joined += (joined.empty() ? "" : " ") + arg;
    std::ofstream(record, std::ios::binary) << "ARGS " << joined << "\nPORT " << (port ? port : "") << "\n" << hex;
  }
  const int fd = port ? open(port, O_RDWR | O_NOCTTY | O_NONBLOCK) : -1;
  if (fd < 0) return Fail(std::string("pavo: cannot open COM1 (") + (port ? port : "") + "): " + std::strerror(errno));

  std::printf("\n*\tPavo Is Connected To Host \t\t\t\t\t*\n");
  std::fflush(stdout);
  Progress("sync");
  const long total = DataBytes(hex);
  const int refuse = std::getenv("STANDIN_REFUSE") ? std::atoi(std::getenv("STANDIN_REFUSE")) : 0;
  const int pauseMs = std::getenv("STANDIN_BLOCK_MS") ? std::atoi(std::getenv("STANDIN_BLOCK_MS")) : 0;
  int block = 0;
  for (long sent = 0; sent < total;) {
    if (pauseMs > 0) usleep(static_cast<useconds_t>(pauseMs) * 1000);
    if (interrupted) {
      std::fprintf(stderr, "pavo: interrupted after %ld of %ld bytes\n", sent, total);
      return 130;
    }
    if (++block == refuse) return Fail("pavo: the loader refused block " + std::to_string(block) + " (answer FFh)");
    sent += std::min(64L, total - sent);
    Progress("block " + std::to_string(sent) + " " + std::to_string(total));
  }
  Progress("started");
  std::printf("Mode 2 Executed Successfully\n");
  std::fflush(stdout);
  if (!monitor) return 0;
  if (const char* banner = std::getenv("STANDIN_BANNER")) std::printf("%s", banner);
  std::fflush(stdout);
  std::string line;
  char ch;
  while (read(0, &ch, 1) == 1) {
    if (ch == '\r') {
      std::printf("echo: %s\n", line.c_str());
      std::fflush(stdout);
      line.clear();
    } else {
      line += ch;
    }
  }
  return 0;
}
