// Writes the headless desktop's trace of the scenario, for a Windows test that cannot run
// the headless desktop beside the real one: the real Windows build calls gdi32 and user32
// by name, so its headless twin is a program of the build that stands in for them.
//   parity_headless_trace WIDTH HEIGHT SCALE BASELINE CAPTION OUT-FILE
// Without arguments it writes the scenario's own screen to standard output.
#include <cstdio>
#include <string>

#include "headless_desktop.h"

int main(int argc, char** argv) {
  parity::ScreenSetup screen;
  if (argc != 1 && argc != 7) {
    std::fputs("usage: parity_headless_trace [WIDTH HEIGHT SCALE BASELINE CAPTION OUT-FILE]\n",
               stderr);
    return 2;
  }
  if (argc == 7) {
    screen = {std::stoi(argv[1]), std::stoi(argv[2]), std::stoi(argv[3]), std::stoi(argv[4]),
              std::stoi(argv[5])};
  }
  const parity::Lines trace = parity::HeadlessTrace(screen);
  if (argc == 7) return parity::WriteLines(argv[6], trace) ? 0 : 1;
  for (const std::string& line : trace) std::printf("%s\n", line.c_str());
  return 0;
}
