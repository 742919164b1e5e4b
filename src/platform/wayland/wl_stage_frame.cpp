// One frame of the stage: the shown windows brought up to date, the input region their
// outlines make, and what changed drawn into a buffer the compositor is not reading.
#include <algorithm>

#include "platform/wayland/wl_system.h"

namespace wl {
namespace {

tk::PixelRect Intersect(const tk::PixelRect& a, const tk::PixelRect& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

std::size_t AreaOf(const tk::PixelRect& r) {
  return static_cast<std::size_t>(std::max(0, r.right - r.left)) *
         static_cast<std::size_t>(std::max(0, r.bottom - r.top));
}

}  // namespace

void WaylandSystem::FlushStage() {
  if (!stageConfigured_ || !measureConfigured_) return;
  flushingStage_ = true;
  CollectStageWindows();
  bool commit = false;
  if (inputStale_) {
    SendStageInput();
    inputStale_ = false;
    commit = true;
  }
  // With every buffer still in the compositor's hands, the damage waits for the next frame.
  if (!stageDamage_.empty() && DrawStage()) commit = true;
  if (commit) wl_surface_commit(stage_);
  flushingStage_ = false;
}

void WaylandSystem::CollectStageWindows() {
  stageWindows_.clear();
  for (auto& [id, w] : windows_) {
    if (!w.visible || w.spec.kind != tk::WindowKind::Borderless) continue;
    if (w.imageStale) RedrawImage(w);
    if (w.mask.size() != AreaOf(w.outer)) RebuildMask(w);
    stageWindows_.push_back(&w);
  }
  std::sort(stageWindows_.begin(), stageWindows_.end(),
            [](const NativeWindow* a, const NativeWindow* b) { return a->stacking < b->stacking; });
}

tk::PixelRect WaylandSystem::OnStage(const tk::PixelRect& r) const {
  const std::int32_t top = StageTop();
  return {r.left, r.top - top, r.right, r.bottom - top};
}

void WaylandSystem::SendStageInput() {
  // Presses outside the outlines go to whatever lies below the stage. The region is in
  // surface pixels, each rectangle taken outward so that no pixel of an outline's edge is
  // lost; a press on a surface pixel only partly inside is sorted out by the masks.
  const tk::PixelRect stage{0, 0, stageWidth_, stageHeight_};
  wl_region* input = wl_compositor_create_region(g_.compositor);
  auto add = [&](const tk::PixelRect& c) {
    if (c.Empty()) return;
    const std::int32_t left = scale_.FloorToSurface(c.left), top = scale_.FloorToSurface(c.top);
    wl_region_add(input, left, top, scale_.CeilToSurface(c.right) - left,
                  scale_.CeilToSurface(c.bottom) - top);
  };
  for (const NativeWindow* w : stageWindows_) {
    const tk::PixelRect at = OnStage(w->outer);
    if (!w->region) {
      add(Intersect(at, stage));
      continue;
    }
    for (const tk::PixelRect& r : w->region->rects) {
      const tk::PixelRect moved{r.left + at.left, r.top + at.top, r.right + at.left,
                                r.bottom + at.top};
      add(Intersect(Intersect(moved, at), stage));
    }
  }
  wl_surface_set_input_region(stage_, input);
  wl_region_destroy(input);
}

bool WaylandSystem::DrawStage() {
  Buffer* b = stageBuffers_->Acquire(stageWidth_, stageHeight_);
  if (b == nullptr) return false;
  const tk::PixelRect stage{0, 0, stageWidth_, stageHeight_};
  auto redraw = [&](const tk::PixelRect& d) {
    const tk::PixelRect r = Intersect(d, stage);
    if (r.Empty()) return;
    for (std::int32_t y = r.top; y < r.bottom; ++y) {
      std::fill_n(b->pixels + static_cast<std::ptrdiff_t>(y) * stageWidth_ + r.left,
                  r.right - r.left, 0u);
    }
    // Each window opaque inside its outline, nothing outside: the desktop shows there.
    for (const NativeWindow* w : stageWindows_) {
      const tk::PixelRect at = OnStage(w->outer);
      const tk::PixelRect c = Intersect(at, r);
      const std::int32_t width = at.right - at.left;
      for (std::int32_t y = c.top; y < c.bottom; ++y) {
        const std::int32_t ly = y - at.top;
        std::uint32_t* row = b->pixels + static_cast<std::ptrdiff_t>(y) * stageWidth_;
        for (std::int32_t x = c.left; x < c.right; ++x) {
          const std::int32_t lx = x - at.left;
          if (w->mask[static_cast<std::size_t>(ly * width + lx)] == 0) continue;
          row[x] = lx < w->image.width && ly < w->image.height ? w->image.At(lx, ly) | 0xFF000000u
                                                               : 0xFF000000u;
        }
      }
    }
  };
  // The buffer is brought up to date first: what changed since it was last shown.
  for (const tk::PixelRect& d : b->stale) redraw(d);
  for (const tk::PixelRect& d : stageDamage_) redraw(d);
  if (!stageSized_) {
    // With the buffer of the new size, never before it.
    SizeSurface(stage_, stageViewport_, stageSurfaceWidth_, stageSurfaceHeight_);
    stageSized_ = true;
  }
  wl_surface_attach(stage_, b->buffer, 0, 0);
  if (stageViewport_ != nullptr) {
    // Through a viewport the whole buffer is reported: KWin 5.27 at some fractional scales
    // drops a part of a buffer's damage on its way to the texture, in whichever
    // coordinates it is given, and shows an older frame there. The buffer is up to date
    // all over; only the compositor copies more.
    wl_surface_damage_buffer(stage_, 0, 0, stageWidth_, stageHeight_);
  } else {
    for (const tk::PixelRect& d : stageDamage_) {
      const tk::PixelRect r = Intersect(d, stage);
      if (!r.Empty())
        wl_surface_damage_buffer(stage_, r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
  }
  stageBuffers_->Drawn(b, stageDamage_);
  stageDamage_.clear();
  return true;
}

}  // namespace wl
