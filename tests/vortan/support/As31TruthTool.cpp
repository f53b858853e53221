// as31_truth: the truth about an as31 program for scripts (the benchmark of the tracer).
//   as31_truth SOURCE.asm HEXFILE   assembles SOURCE into HEXFILE and prints its truth
//   as31_truth --listing FILE.lst   prints the truth of a listing as31 wrote
// The lines are described at TruthText. Status 1 when as31 or the listing fails.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/vortan/support/As31Truth.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: as31_truth SOURCE.asm HEXFILE | as31_truth --listing FILE.lst\n", stderr);
    return 2;
  }
  const std::string first = argv[1], second = argv[2];
  testsupport::TruthRead read;
  if (first == "--listing") {
    std::ifstream in(second, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "as31_truth: cannot read %s\n", second.c_str());
      return 1;
    }
    read = testsupport::TruthFromListing(std::string(std::istreambuf_iterator<char>(in), {}), second);
  } else {
    read = testsupport::AssembleWithTruth(first, second);
  }
  if (!read.error.empty()) {
    std::fprintf(stderr, "as31_truth: %s\n", read.error.c_str());
    return 1;
  }
  std::fputs(testsupport::TruthText(read.truth).c_str(), stdout);
  return 0;
}
