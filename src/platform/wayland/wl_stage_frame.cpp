// One frame of the stage: each shown borderless window's surface placed, stacked, and
// given its picture and outline where they changed, then one commit of the stage that
// shows it all at once (the window surfaces are subsurfaces in step with it).
#include <algorithm>
#include <cstring>

#include "platform/wayland/wl_system.h"

namespace wl {
namespace {

// Past this many kept outlines a window's are all let go and kept afresh: the walker's
// figures need 40 at a whole scale, three times as many at 1.5.
constexpr std::size_t kMostKeptOutlines = 256;
// The most memory a window's kept pictures take (the walker's 40 are 160 KB at k = 1,
// 640 KB at k = 2); past it, frames are drawn into buffers taken in turn, as at the ends.
constexpr std::size_t kMostKeptPictureBytes = 1u << 20;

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
  stageStale_ = false;
  bool commit = AttachClearStage();
  CollectStageWindows();
  if (RestackStage()) commit = true;
  for (NativeWindow* w : stageWindows_) {
    if (FlushStageSurface(*w)) commit = true;
  }
  if (commit) wl_surface_commit(stage_);
  flushingStage_ = false;
}

bool WaylandSystem::AttachClearStage() {
  if (stageSized_) return false;
  // Never drawn into: a new buffer's memory is all zeros, clear, and costs the program no
  // resident pages.
  Buffer* b = stageBuffers_->Acquire(stageWidth_, stageHeight_);
  if (b == nullptr) return false;
  SizeSurface(stage_, stageViewport_, stageSurfaceWidth_, stageSurfaceHeight_);
  wl_surface_attach(stage_, b->buffer, 0, 0);
  wl_surface_damage_buffer(stage_, 0, 0, stageWidth_, stageHeight_);
  stageBuffers_->Drawn(b, {});
  stageSized_ = true;
  return true;
}

tk::PixelRect WaylandSystem::OnStage(const tk::PixelRect& r) const {
  const std::int32_t top = StageTop();
  // Nothing shows outside the stage: not over the panel, not on a neighbouring output.
  return Intersect({r.left, r.top - top, r.right, r.bottom - top},
                   {0, 0, stageWidth_, stageHeight_});
}

void WaylandSystem::CollectStageWindows() {
  stageWindows_.clear();
  for (auto& [id, w] : windows_) {
    const bool shown =
        w.visible && w.spec.kind == tk::WindowKind::Borderless && !OnStage(w.outer).Empty();
    if (!shown) {
      if (w.onStage) DropStageSurface(w);
      continue;
    }
    if (w.imageStale) {
      RedrawImage(w);
      if (w.onStage) ForgetKept(*w.onStage, false);  // cut from the old picture
    }
    if (w.mask.size() != AreaOf(w.outer)) RebuildMask(w);
    if (!w.onStage) {
      auto s = std::make_unique<StageSurface>();
      s->surface = wl_compositor_create_surface(g_.compositor);
      s->subsurface = wl_subcompositor_get_subsurface(g_.subcompositor, s->surface, stage_);
      s->viewport = ViewportFor(s->surface);
      s->buffers = std::make_unique<BufferPool>(g_.shm);
      // A frame that found every buffer in the compositor's hands goes out as soon as one
      // comes back, not only at the next tick: the program may be blocked in a wait.
      s->buffers->OnRelease([this] {
        if (!flushingStage_ && stageStale_) FlushStage();
      });
      stackSent_.push_back(s->surface);  // a new subsurface is the topmost
      w.onStage = std::move(s);
      w.shownStale = true;
    }
    stageWindows_.push_back(&w);
  }
  std::sort(stageWindows_.begin(), stageWindows_.end(),
            [](const NativeWindow* a, const NativeWindow* b) { return a->stacking < b->stacking; });
}

bool WaylandSystem::RestackStage() {
  bool same = stackSent_.size() == stageWindows_.size();
  for (std::size_t i = 0; same && i < stageWindows_.size(); ++i) {
    same = stackSent_[i] == stageWindows_[i]->onStage->surface;
  }
  if (same) return false;
  wl_surface* below = stage_;
  stackSent_.clear();
  for (const NativeWindow* w : stageWindows_) {
    wl_subsurface_place_above(w->onStage->subsurface, below);
    below = w->onStage->surface;
    stackSent_.push_back(below);
  }
  return true;
}

bool WaylandSystem::FlushStageSurface(NativeWindow& w) {
  StageSurface& s = *w.onStage;
  const tk::PixelRect at = OnStage(w.outer);
  const SurfaceScale::Placement x = scale_.Place(at.left, at.right - at.left);
  const SurfaceScale::Placement y = scale_.Place(at.top, at.bottom - at.top);
  bool sent = false;
  if (!s.placed || x.at != s.x.at || y.at != s.y.at) {
    wl_subsurface_set_position(s.subsurface, x.at, y.at);
    sent = true;
  }
  // Another padding or size is another picture of the same window.
  if (!s.placed || !(x == s.x) || !(y == s.y)) {
    if (x.surfaceLength != s.x.surfaceLength || y.surfaceLength != s.y.surfaceLength)
      s.sized = false;
    w.shownStale = true;
  }
  s.x = x, s.y = y, s.placed = true;
  if (w.shownStale) {
    if (ShowOnStageSurface(w, s)) {
      w.shownStale = false;
      sent = true;
    } else {
      stageStale_ = true;
    }
  }
  return sent;
}

std::vector<std::int32_t> WaylandSystem::SurfaceOutline(const NativeWindow& w,
                                                        const StageSurface& s) const {
  // Presses outside the outline go to whatever lies below. The region is in surface
  // pixels, each rectangle taken outward so that no pixel of the outline's edge is lost;
  // a press on a surface pixel only partly inside is sorted out by the mask.
  const tk::PixelRect at = OnStage(w.outer);
  const std::int32_t fromX = at.left - w.outer.left;
  const std::int32_t fromY = at.top + StageTop() - w.outer.top;
  const tk::PixelRect part{fromX, fromY, fromX + at.right - at.left, fromY + at.bottom - at.top};
  const std::int32_t dx = s.x.pad - fromX, dy = s.y.pad - fromY;
  std::vector<std::int32_t> outline{s.x.pad, s.y.pad, s.x.bufferLength, s.y.bufferLength};
  auto add = [&](const tk::PixelRect& r) {
    const tk::PixelRect c = Intersect(r, part);
    if (c.Empty()) return;
    const std::int32_t left = scale_.FloorToSurface(c.left + dx);
    const std::int32_t top = scale_.FloorToSurface(c.top + dy);
    outline.insert(outline.end(), {left, top, scale_.CeilToSurface(c.right + dx) - left,
                                   scale_.CeilToSurface(c.bottom + dy) - top});
  };
  if (w.region) {
    for (const tk::PixelRect& r : w.region->rects) add(r);
  } else {
    add(part);
  }
  return outline;
}

void WaylandSystem::CutPicture(const NativeWindow& w, const StageSurface& s, Buffer& b) const {
  const tk::PixelRect at = OnStage(w.outer);
  const std::int32_t fromX = at.left - w.outer.left;
  const std::int32_t fromY = at.top + StageTop() - w.outer.top;
  const std::int32_t width = w.outer.right - w.outer.left;
  std::fill_n(b.pixels, static_cast<std::size_t>(b.width) * static_cast<std::size_t>(b.height), 0u);
  for (std::int32_t y = 0; y < at.bottom - at.top; ++y) {
    const std::int32_t ly = fromY + y;
    std::uint32_t* row = b.pixels + static_cast<std::ptrdiff_t>(s.y.pad + y) * b.width + s.x.pad;
    const std::uint8_t* inside = w.mask.data() + static_cast<std::ptrdiff_t>(ly) * width + fromX;
    for (std::int32_t x = 0; x < at.right - at.left; ++x) {
      if (inside[x] == 0) continue;
      const std::int32_t lx = fromX + x;
      // Each window opaque inside its outline, nothing outside: the desktop shows there.
      row[x] = lx < w.image.width && ly < w.image.height ? w.image.At(lx, ly) | 0xFF000000u
                                                         : 0xFF000000u;
    }
  }
}

bool WaylandSystem::ShowOnStageSurface(NativeWindow& w, StageSurface& s) {
  const std::vector<std::int32_t> outline = SurfaceOutline(w, s);
  // Kept only where the window stands wholly on the stage: at the stage's ends every
  // step is a new cut of it, seen once.
  const tk::PixelRect at = OnStage(w.outer);
  const bool whole = at.right - at.left == w.outer.right - w.outer.left &&
                     at.bottom - at.top == w.outer.bottom - w.outer.top;
  KeptOutline* kept = nullptr;
  if (whole) {
    if (s.kept.size() >= kMostKeptOutlines && s.kept.find(outline) == s.kept.end()) {
      ForgetKept(s, true);
    }
    kept = &s.kept[outline];
  }
  Buffer* b = kept != nullptr ? kept->picture.get() : nullptr;
  if (b == nullptr) {
    const std::size_t bytes =
        static_cast<std::size_t>(s.x.bufferLength) * static_cast<std::size_t>(s.y.bufferLength) * 4;
    if (kept != nullptr && s.keptBytes + bytes <= kMostKeptPictureBytes) {
      kept->picture = NewBuffer(g_.shm, s.x.bufferLength, s.y.bufferLength, nullptr);
      b = kept->picture.get();
      if (b != nullptr) s.keptBytes += b->bytes;
    }
    if (b == nullptr) {
      b = s.buffers->Acquire(s.x.bufferLength, s.y.bufferLength);
      if (b == nullptr) return false;
      s.buffers->Drawn(b, {});
    }
    CutPicture(w, s, *b);
  }
  wl_region* input = kept != nullptr ? kept->region : nullptr;
  if (input == nullptr) {
    input = wl_compositor_create_region(g_.compositor);
    for (std::size_t i = 4; i + 3 < outline.size(); i += 4) {
      wl_region_add(input, outline[i], outline[i + 1], outline[i + 2], outline[i + 3]);
    }
  }
  if (input != s.input) wl_surface_set_input_region(s.surface, input);
  if (kept != nullptr) {
    kept->region = input;
    s.input = input;
  } else {
    wl_region_destroy(input);  // the surface keeps what was set
    s.input = nullptr;
  }
  if (!s.sized) {
    SizeSurface(s.surface, s.viewport, s.x.surfaceLength, s.y.surfaceLength);
    s.sized = true;
  }
  // A kept picture may go to the compositor again while it still reads it: its pixels
  // never change.
  b->busy = true;
  wl_surface_attach(s.surface, b->buffer, 0, 0);
  wl_surface_damage_buffer(s.surface, 0, 0, b->width, b->height);
  wl_surface_commit(s.surface);  // kept by the compositor until the stage's commit
  return true;
}

void WaylandSystem::ForgetKept(StageSurface& s, bool regionsToo) {
  for (auto& [outline, kept] : s.kept) {
    if (kept.picture) FreeBuffer(*kept.picture);
    kept.picture.reset();
    if (regionsToo && kept.region != nullptr) wl_region_destroy(kept.region);
  }
  s.keptBytes = 0;
  if (regionsToo) {
    s.kept.clear();
    s.input = nullptr;  // the surface's region stays as set; only the objects go
  }
}

void WaylandSystem::DropStageSurface(NativeWindow& w) {
  StageSurface& s = *w.onStage;
  ForgetKept(s, true);
  std::erase(stackSent_, s.surface);
  if (pointerEntered_ == s.surface) pointerEntered_ = nullptr, pointerSurface_ = nullptr;
  if (s.viewport != nullptr) wp_viewport_destroy(s.viewport);
  wl_subsurface_destroy(s.subsurface);  // off the screen at once
  wl_surface_destroy(s.surface);
  w.onStage.reset();  // and its buffers
  w.shownStale = true;
}

const NativeWindow* WaylandSystem::OnStageWindow(wl_surface* surface) const {
  if (surface == nullptr) return nullptr;
  for (const auto& [id, w] : windows_) {
    if (w.onStage && w.onStage->surface == surface) return &w;
  }
  return nullptr;
}

std::size_t WaylandSystem::StageBufferBytes() const {
  std::size_t n = stageBuffers_ ? stageBuffers_->BytesHeld() : 0;
  for (const auto& [id, w] : windows_) {
    if (w.onStage) n += w.onStage->buffers->BytesHeld() + w.onStage->keptBytes;
  }
  return n;
}

std::pair<std::size_t, std::size_t> WaylandSystem::KeptOutlines(tk::WindowId id) const {
  const auto it = windows_.find(id);
  if (it == windows_.end() || !it->second.onStage) return {0, 0};
  std::size_t pictures = 0;
  for (const auto& [outline, kept] : it->second.onStage->kept) pictures += kept.picture ? 1 : 0;
  return {it->second.onStage->kept.size(), pictures};
}

}  // namespace wl
