// One frame of the stage: each shown borderless window's surface placed, stacked, and
// given its picture and outline where they changed, then one commit of the stage that
// shows it all at once (the window surfaces are subsurfaces in step with it).
#include <algorithm>

#include "platform/wayland/wl_system.h"

namespace wl {
namespace {

// Past this many kept sprites a window's are all let go and kept afresh: the walker's 20
// figures a way need 20 at a whole scale, up to three times as many at 1.5.
constexpr std::size_t kMostKeptSprites = 128;
// The most memory a window's kept sprites take (the walker's 20 are 80 KB at k = 1,
// 740 KB at k = 3); past it, frames go to the plain sprite, as at the stage's ends.
constexpr std::size_t kMostKeptBytes = 2u << 20;
// Where a sprite not in use waits: off every output of any real arrangement, so that it
// shows nothing and takes no input, and its buffer stays attached.
constexpr std::int32_t kParked = -100000;

tk::PixelRect Intersect(const tk::PixelRect& a, const tk::PixelRect& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

// What makes a kept sprite's picture, in order: the window's size, the placement's
// paddings and lengths, and its outline (or none), each given to `take`.
template <class Take>
void CutOf(const NativeWindow& w, const SurfaceScale::Placement& x,
           const SurfaceScale::Placement& y, Take&& take) {
  take(w.outer.right - w.outer.left), take(w.outer.bottom - w.outer.top);
  take(x.pad), take(x.bufferLength), take(y.pad), take(y.bufferLength);
  take(w.region ? static_cast<std::int32_t>(w.region->rects.size()) : -1);
  if (!w.region) return;
  for (const tk::PixelRect& r : w.region->rects)
    take(r.left), take(r.top), take(r.right), take(r.bottom);
}

// Looked up every tick: a hash of the cut, without making a list of it (FNV-1a).
std::uint64_t CutHash(const NativeWindow& w, const SurfaceScale::Placement& x,
                      const SurfaceScale::Placement& y) {
  std::uint64_t h = 14695981039346656037ull;
  CutOf(w, x, y,
        [&h](std::int32_t v) { h = (h ^ static_cast<std::uint32_t>(v)) * 1099511628211ull; });
  return h;
}

bool SameCut(const std::vector<std::int32_t>& cut, const NativeWindow& w,
             const SurfaceScale::Placement& x, const SurfaceScale::Placement& y) {
  std::size_t i = 0;
  bool same = true;
  CutOf(w, x, y, [&](std::int32_t v) {
    same = same && i < cut.size() && cut[i] == v;
    ++i;
  });
  return same && i == cut.size();
}

}  // namespace

void WaylandSystem::FlushStage() {
  if (!stageConfigured_ || !measureConfigured_) return;
  flushingStage_ = true;
  stageStale_ = false;
  bool commit = AttachClearStage();
  CollectStageWindows();
  for (NativeWindow* w : stageWindows_) {
    if (FlushStageSurface(*w)) commit = true;
  }
  if (RestackStage()) commit = true;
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
      if (w.onStage) ForgetSprites(*w.onStage);  // cut from the old picture
    }
    if (!w.onStage) {
      w.onStage = std::make_unique<StageSurface>();
      w.shownStale = true;
    }
    stageWindows_.push_back(&w);
  }
  std::sort(stageWindows_.begin(), stageWindows_.end(),
            [](const NativeWindow* a, const NativeWindow* b) { return a->stacking < b->stacking; });
}

bool WaylandSystem::RestackStage() {
  // Only the sprites in place need an order; the parked ones lie anywhere among them. One
  // alone is in order wherever it lies.
  std::size_t shown = 0;
  for (const NativeWindow* w : stageWindows_) shown += w->onStage->shown != nullptr ? 1 : 0;
  if (shown < 2) return false;
  std::vector<wl_surface*> wanted, seen;
  for (const NativeWindow* w : stageWindows_) {
    if (w->onStage->shown != nullptr) wanted.push_back(w->onStage->shown->surface);
  }
  for (wl_surface* s : stackSent_) {
    if (std::find(wanted.begin(), wanted.end(), s) != wanted.end()) seen.push_back(s);
  }
  if (seen == wanted) return false;
  // Each just above the one before, the first just above the stage: the parked ones end
  // up above them all.
  wl_surface* below = stage_;
  for (const NativeWindow* w : stageWindows_) {
    if (const Sprite* s = w->onStage->shown) {
      wl_subsurface_place_above(s->subsurface, below);
      below = s->surface;
    }
  }
  std::erase_if(stackSent_, [&](wl_surface* s) {
    return std::find(wanted.begin(), wanted.end(), s) != wanted.end();
  });
  stackSent_.insert(stackSent_.begin(), wanted.begin(), wanted.end());
  return true;
}

bool WaylandSystem::FlushStageSurface(NativeWindow& w) {
  StageSurface& s = *w.onStage;
  const tk::PixelRect at = OnStage(w.outer);
  const SurfaceScale::Placement x = scale_.Place(at.left, at.right - at.left);
  const SurfaceScale::Placement y = scale_.Place(at.top, at.bottom - at.top);
  // Another padding or size is another picture of the same window.
  if (s.shown == nullptr || !(x == s.x) || !(y == s.y)) w.shownStale = true;
  bool sent = false;
  if (w.shownStale) {
    Sprite* next = SpriteFor(w, x, y);
    if (next == nullptr) {
      stageStale_ = true;  // shown once a buffer comes back
      return false;
    }
    if (s.shown != nullptr && s.shown != next) MoveSprite(*s.shown, kParked, kParked);
    s.shown = next;
    s.x = x, s.y = y;
    w.shownStale = false;
    sent = true;
  }
  Sprite& shown = *s.shown;
  if (!shown.placed || shown.x != x.at || shown.y != y.at) {
    MoveSprite(shown, x.at, y.at);
    sent = true;
  }
  return sent;
}

void WaylandSystem::MoveSprite(Sprite& sprite, std::int32_t x, std::int32_t y) {
  wl_subsurface_set_position(sprite.subsurface, x, y);
  // Committed on the sprite too: Mir applies a subsurface's position only with its own
  // commit, where the protocol has it come with the parent's.
  wl_surface_commit(sprite.surface);
  sprite.x = x, sprite.y = y, sprite.placed = true;
}

tk::PixelRect WaylandSystem::ShownPart(const NativeWindow& w) const {
  const tk::PixelRect at = OnStage(w.outer);
  const std::int32_t left = at.left - w.outer.left, top = at.top + StageTop() - w.outer.top;
  return {left, top, left + at.right - at.left, top + at.bottom - at.top};
}

Sprite WaylandSystem::MakeSprite() {
  Sprite s;
  s.surface = wl_compositor_create_surface(g_.compositor);
  s.subsurface = wl_subcompositor_get_subsurface(g_.subcompositor, s.surface, stage_);
  s.viewport = ViewportFor(s.surface);
  stackSent_.push_back(s.surface);  // a new subsurface is the topmost
  return s;
}

Sprite* WaylandSystem::SpriteFor(NativeWindow& w, const SurfaceScale::Placement& x,
                                 const SurfaceScale::Placement& y) {
  StageSurface& s = *w.onStage;
  // Kept only where the window stands wholly on the stage: at the stage's ends every
  // step is a new cut of it, seen once.
  const bool whole = ShownPart(w) == tk::PixelRect{0, 0, w.outer.right - w.outer.left,
                                                   w.outer.bottom - w.outer.top};
  const std::uint64_t hash = whole ? CutHash(w, x, y) : 0;
  bool fresh = whole;  // no kept sprite has this hash
  if (whole) {
    if (auto it = s.kept.find(hash); it != s.kept.end()) {
      if (SameCut(it->second.cut, w, x, y)) return &it->second;
      fresh = false;  // another cut with the same hash: this one goes to the plain sprite
    }
  }
  EnsureMask(w);
  const std::vector<std::int32_t> outline = SpriteOutline(w, x, y);
  if (fresh) {
    if (s.kept.size() >= kMostKeptSprites) ForgetSprites(s);
    const std::size_t bytes =
        static_cast<std::size_t>(x.bufferLength) * static_cast<std::size_t>(y.bufferLength) * 4;
    if (s.keptBytes + bytes <= kMostKeptBytes) {
      std::unique_ptr<Buffer> picture = NewBuffer(g_.shm, x.bufferLength, y.bufferLength, nullptr);
      if (picture) {
        Sprite& sprite = s.kept.emplace(hash, MakeSprite()).first->second;
        CutOf(w, x, y, [&sprite](std::int32_t v) { sprite.cut.push_back(v); });
        CutPicture(w, x, y, *picture);
        ShowOnSprite(sprite, *picture, outline, x.surfaceLength, y.surfaceLength);
        s.keptBytes += picture->bytes;
        sprite.picture = std::move(picture);
        return &sprite;
      }
    }
  }
  Sprite& plain = s.plain;
  if (plain.surface == nullptr) {
    plain = MakeSprite();
    plain.buffers = std::make_unique<BufferPool>(g_.shm);
    // A frame that found every buffer in the compositor's hands goes out as soon as one
    // comes back, not only at the next tick: the program may be blocked in a wait.
    plain.buffers->OnRelease([this] {
      if (!flushingStage_ && stageStale_) FlushStage();
    });
  }
  // Room for the whole window and a padding besides, so that a window cut a little more
  // or less at each step takes no new memory.
  const std::size_t room = static_cast<std::size_t>(w.outer.right - w.outer.left + 16) *
                           static_cast<std::size_t>(w.outer.bottom - w.outer.top + 16) * 4;
  Buffer* b = plain.buffers->Acquire(x.bufferLength, y.bufferLength, room);
  if (b == nullptr) return nullptr;
  plain.buffers->Drawn(b, {});
  CutPicture(w, x, y, *b);
  ShowOnSprite(plain, *b, outline, x.surfaceLength, y.surfaceLength);
  return &plain;
}

std::vector<std::int32_t> WaylandSystem::SpriteOutline(const NativeWindow& w,
                                                       const SurfaceScale::Placement& x,
                                                       const SurfaceScale::Placement& y) const {
  // Presses outside the outline go to whatever lies below. The region is in surface
  // pixels, each rectangle taken outward so that no pixel of the outline's edge is lost;
  // a press on a surface pixel only partly inside is sorted out by the mask.
  const tk::PixelRect part = ShownPart(w);
  const std::int32_t dx = x.pad - part.left, dy = y.pad - part.top;
  std::vector<std::int32_t> outline;
  outline.reserve(4 * (w.region ? w.region->rects.size() : 1));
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

void WaylandSystem::CutPicture(const NativeWindow& w, const SurfaceScale::Placement& px,
                               const SurfaceScale::Placement& py, Buffer& b) const {
  const tk::PixelRect part = ShownPart(w);
  const std::int32_t width = w.outer.right - w.outer.left;
  std::fill_n(b.pixels, static_cast<std::size_t>(b.width) * static_cast<std::size_t>(b.height), 0u);
  for (std::int32_t y = 0; y < part.bottom - part.top; ++y) {
    const std::int32_t ly = part.top + y;
    std::uint32_t* row = b.pixels + static_cast<std::ptrdiff_t>(py.pad + y) * b.width + px.pad;
    const std::uint8_t* inside =
        w.mask.data() + static_cast<std::ptrdiff_t>(ly) * width + part.left;
    for (std::int32_t x = 0; x < part.right - part.left; ++x) {
      if (inside[x] == 0) continue;
      const std::int32_t lx = part.left + x;
      // Each window opaque inside its outline, nothing outside: the desktop shows there.
      row[x] = lx < w.image.width && ly < w.image.height ? w.image.At(lx, ly) | 0xFF000000u
                                                         : 0xFF000000u;
    }
  }
}

void WaylandSystem::ShowOnSprite(Sprite& sprite, Buffer& picture,
                                 const std::vector<std::int32_t>& outline,
                                 std::int32_t surfaceWidth, std::int32_t surfaceHeight) {
  wl_region* input = wl_compositor_create_region(g_.compositor);
  for (std::size_t i = 0; i + 3 < outline.size(); i += 4) {
    wl_region_add(input, outline[i], outline[i + 1], outline[i + 2], outline[i + 3]);
  }
  wl_surface_set_input_region(sprite.surface, input);
  wl_region_destroy(input);  // the surface keeps what was set
  if (sprite.surfaceWidth != surfaceWidth || sprite.surfaceHeight != surfaceHeight) {
    SizeSurface(sprite.surface, sprite.viewport, surfaceWidth, surfaceHeight);
    sprite.surfaceWidth = surfaceWidth, sprite.surfaceHeight = surfaceHeight;
  }
  wl_surface_attach(sprite.surface, picture.buffer, 0, 0);
  wl_surface_damage_buffer(sprite.surface, 0, 0, picture.width, picture.height);
  wl_surface_commit(sprite.surface);  // kept by the compositor until the stage's commit
}

void WaylandSystem::DropSprite(Sprite& sprite) {
  if (sprite.surface == nullptr) return;
  std::erase(stackSent_, sprite.surface);
  if (pointerEntered_ == sprite.surface) pointerEntered_ = nullptr, pointerSurface_ = nullptr;
  if (sprite.viewport != nullptr) wp_viewport_destroy(sprite.viewport);
  wl_subsurface_destroy(sprite.subsurface);  // off the screen at once
  wl_surface_destroy(sprite.surface);
  if (sprite.picture) FreeBuffer(*sprite.picture);
  sprite = Sprite{};  // and the plain one's buffers
}

void WaylandSystem::ForgetSprites(StageSurface& s) {
  for (auto& [outline, sprite] : s.kept) {
    if (s.shown == &sprite) s.shown = nullptr;
    DropSprite(sprite);
  }
  s.kept.clear();
  s.keptBytes = 0;
  // Sent again with the plain sprite's next picture: another k is another buffer scale
  // even where the surface's size stays.
  s.plain.surfaceWidth = s.plain.surfaceHeight = 0;
}

void WaylandSystem::DropStageSurface(NativeWindow& w) {
  StageSurface& s = *w.onStage;
  ForgetSprites(s);
  DropSprite(s.plain);
  w.onStage.reset();
  w.shownStale = true;
}

const Sprite* WaylandSystem::StageSpriteOf(wl_surface* surface) const {
  if (surface == nullptr) return nullptr;
  for (const auto& [id, w] : windows_) {
    if (!w.onStage) continue;
    if (w.onStage->plain.surface == surface) return &w.onStage->plain;
    for (const auto& [outline, sprite] : w.onStage->kept) {
      if (sprite.surface == surface) return &sprite;
    }
  }
  return nullptr;
}

std::size_t WaylandSystem::StageBufferBytes() const {
  std::size_t n = stageBuffers_ ? stageBuffers_->BytesHeld() : 0;
  for (const auto& [id, w] : windows_) {
    if (!w.onStage) continue;
    n += w.onStage->keptBytes;
    if (w.onStage->plain.buffers) n += w.onStage->plain.buffers->BytesHeld();
  }
  return n;
}

std::size_t WaylandSystem::KeptSprites(tk::WindowId id) const {
  const auto it = windows_.find(id);
  return it == windows_.end() || !it->second.onStage ? 0 : it->second.onStage->kept.size();
}

}  // namespace wl
