#pragma once
// The real program run as a script runs it: its arguments, standard input from a file, and
// what it wrote to standard output and standard error with its exit status.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace batchrun {

namespace fs = std::filesystem;

inline std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct RunResult {
  int status = -1;  // exit status, or -1 when ended by a signal
  std::string out, err;
};

// Runs `words` (a program found on PATH and its arguments) in `directory`, standard input
// from `input` (or /dev/null).
inline RunResult RunProgram(std::vector<std::string> words, const fs::path& directory, const fs::path& input = "/dev/null") {
  const fs::path out = directory / "stdout.txt", err = directory / "stderr.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const fs::path before = fs::current_path();
  fs::current_path(directory);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  fs::current_path(before);
  posix_spawn_file_actions_destroy(&actions);
  RunResult run;
  if (spawned != 0) return run;
  int status = 0;
  waitpid(pid, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = ReadAll(out);
  run.err = ReadAll(err);
  return run;
}

// Runs a shell command line in `directory` with the program as "$V".
inline RunResult RunShell(const std::string& command, const fs::path& directory) {
  return RunProgram({"sh", "-c", "V=\"$1\"; " + command, "sh", VORTAN_PROGRAM}, directory);
}

inline RunResult RunVortan(const std::vector<std::string>& arguments, const fs::path& directory,
                    const fs::path& input = "/dev/null") {
  std::vector<std::string> words{VORTAN_PROGRAM};
  words.insert(words.end(), arguments.begin(), arguments.end());
  return RunProgram(words, directory, input);
}

}  // namespace batchrun
