// Runs sanpo on the headless desktop with the real random generator for a number of ticks
// (`headless_soak 20000`), for memory checkers: it must end cleanly with nothing lost.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/app.h"
#include "platform/headless/headless_system.h"
#include "platform/testing.h"
#include "walker/mod_Sub.h"

int main(int argc, char** argv) {
  const long ticks = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 20000;
  auto owned = std::make_unique<headless::HeadlessSystem>();
  headless::HeadlessSystem& desktop = *owned;
  tk::testing::Reset(std::move(owned));
  long seen = 0;
  std::uint64_t last = 0;
  desktop.OnClock([&](std::uint64_t now) {
    // The tick sleep is 15 ms or more; the balloon wait sleeps 1 ms at a time.
    if (now - last >= 15 && ++seen >= ticks) tk::End(0);
    last = now;
  });
  int status = 1;
  try {
    mod_Sub::Main();
  } catch (const tk::ProgramEnded& ended) {
    status = ended.status;
  }
  std::printf("%ld ticks, %zu menus, %llu virtual ms\n", seen, desktop.Menus().size(),
              static_cast<unsigned long long>(desktop.Now()));
  tk::testing::Reset(nullptr);
  return status;
}
