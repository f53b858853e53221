#pragma once
// A property of a fuzz target that does not hold ends the run with a message and abort(),
// which libFuzzer reports as a crash and saves the input for.
#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition, message)                                                      \
  do {                                                                                      \
    if (!(condition)) {                                                                     \
      std::fprintf(stderr, "%s:%d: property does not hold: %s\n", __FILE__, __LINE__, message); \
      std::abort();                                                                         \
    }                                                                                       \
  } while (0)
