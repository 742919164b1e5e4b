// What a compositor lacks, in the words of the one line the program ends with: the first
// thing missing, and a layer shell too old named with its version and the one needed.
#include <gtest/gtest.h>

#include "platform/wayland/wl_requirements.h"

namespace {

struct LackCase {
  const char* name;
  wl::Offer offer;
  const char* said;
};

constexpr wl::Offer kAll{true, 4, true, true, true, true};

wl::Offer With(void (*change)(wl::Offer&)) {
  wl::Offer o = kAll;
  change(o);
  return o;
}

class LackingTest : public ::testing::TestWithParam<LackCase> {};

TEST_P(LackingTest, SaysTheFirstThingMissing) {
  EXPECT_EQ(wl::Lacking(GetParam().offer), GetParam().said);
}

INSTANTIATE_TEST_SUITE_P(
    Offers, LackingTest,
    ::testing::Values(
        LackCase{"everything", kAll, ""},
        LackCase{"layer_shell_3", With([](wl::Offer& o) { o.layerShell = 3; }), ""},
        LackCase{"no_answer", wl::Offer{}, "answered nothing"},
        LackCase{"no_layer_shell", With([](wl::Offer& o) { o.layerShell = 0; }),
                 "offers no layer shell"},
        LackCase{"layer_shell_1", With([](wl::Offer& o) { o.layerShell = 1; }),
                 "offers the layer shell at version 1, and version 3 or later is needed"},
        LackCase{"layer_shell_2", With([](wl::Offer& o) { o.layerShell = 2; }),
                 "offers the layer shell at version 2, and version 3 or later is needed"},
        // An old layer shell is named before the other gaps: it is the one a user can
        // look up.
        LackCase{"layer_shell_2_and_no_xdg_shell", With([](wl::Offer& o) {
                   o.layerShell = 2;
                   o.xdgShell = false;
                 }),
                 "offers the layer shell at version 2, and version 3 or later is needed"},
        LackCase{"old_compositor", With([](wl::Offer& o) { o.compositor = false; }),
                 "offers no compositor of version 4"},
        LackCase{"no_subcompositor", With([](wl::Offer& o) { o.subcompositor = false; }),
                 "offers no subcompositor"},
        LackCase{"no_shared_memory", With([](wl::Offer& o) { o.sharedMemory = false; }),
                 "offers no shared memory"},
        LackCase{"no_xdg_shell", With([](wl::Offer& o) { o.xdgShell = false; }),
                 "offers no xdg shell"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
