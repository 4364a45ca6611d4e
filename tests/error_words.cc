// Prints the C library's words for each errno named on the command line (EIO, ENOENT ...), one
// line each, so that the command-line test expects the words of the C library that the program
// was built with, whichever that is.
#include <cstdio>
#include <cstring>

#include "error_names.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const int error = ostrevan::testing::Error_Named(argv[i], std::strlen(argv[i]));
    if (error == 0) {
      std::fprintf(stderr, "error_words: no errno named %s\n", argv[i]);
      return 1;
    }
    std::printf("%s\n", std::strerror(error));
  }
  return 0;
}
