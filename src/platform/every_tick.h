// Marks the functions that every tick runs. GCC gathers them in one stretch of the
// program's code (its hot text section), so that a tick, which wakes after its sleep with
// caches and address translations gone cold, goes through a few pages of code instead of a
// page or two wherever each function's file happens to lie.
#pragma once

#if defined(__GNUC__)
#define SANPO_EVERY_TICK [[gnu::hot]]
#else
#define SANPO_EVERY_TICK
#endif
