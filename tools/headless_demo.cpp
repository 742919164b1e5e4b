// Runs sanpo on the headless desktop for a few virtual seconds with a walk that speaks on
// both sides, and saves enlarged pictures of it: `headless_demo <folder>`.
#include <cstdio>
#include <string>
#include <vector>

#include "balloon/frmC.h"
#include "platform/app.h"
#include "platform/headless/headless_system.h"
#include "platform/png/png.h"
#include "platform/testing.h"
#include "walker/frmWalker.h"
#include "walker/mod_Sub.h"

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : ".";
  headless::Config config;
  config.widthPx = 480;
  config.heightPx = 120;
  config.workAreaBottomPx = 100;
  auto owned = std::make_unique<headless::HeadlessSystem>(config);
  headless::HeadlessSystem& desktop = *owned;
  tk::testing::Reset(std::move(owned));

  // Set-up: speed 8 to the right, figure A, left at 40 pixels, 20 ms ticks, a light green.
  tk::testing::ScriptRandom({0.5f, 0.1f, 0.1f, 40.0f / 480, 0.25f, 0.4f, 0.9f, 0.5f});
  // Sixty quiet ticks, then a talk draw that speaks: floor(r * 400) = 3.
  std::vector<float> ticks(60, 0.5f);
  ticks.push_back(3.5f / 400);
  ticks.push_back(0.0f);  // the phrase: row 0
  tk::testing::ScriptRandom(ticks);

  std::vector<std::string> saved;
  std::uint64_t nextWalkShot = 100;
  bool balloonShot = false;
  desktop.OnClock([&](std::uint64_t now) {
    auto save = [&](const std::string& name) {
      const headless::Window* w = desktop.Find(frmWalker->Window());
      if (w == nullptr) return;
      const tk::Raster image =
          png::ScaleUp(png::Crop(desktop.Render(), w->outer.left - 8, 40, 200, 60), 4);
      const std::string path = folder + "/" + name;
      if (png::WritePng(image, path)) saved.push_back(path);
    };
    if (now >= nextWalkShot && saved.size() < 3) {
      save("walking-" + std::to_string(saved.size() + 1) + ".png");
      nextWalkShot += 160;
    }
    // The first tick the balloon is up; a clock that waited for a round number could step
    // over every one of them.
    if (!balloonShot && frmC.Loaded() && frmC->Visible()) {
      balloonShot = true;
      save("speaking.png");
    }
    if (now >= 4000) tk::End(0);
  });
  try {
    mod_Sub::Main();
  } catch (const tk::ProgramEnded&) {
  }
  for (const std::string& path : saved) std::printf("saved %s\n", path.c_str());
  return saved.empty() ? 1 : 0;
}
