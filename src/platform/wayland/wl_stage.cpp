// The stage: one layer surface along the bottom of the usable area whose subsurfaces are
// the borderless windows, and the empty surface that measures the usable area.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/wayland/wl_system.h"

namespace wl {
namespace {

// Tall enough for the walker and a balloon beside its head (the balloon's first showing
// stands 20 pixels higher than later ones), in the toolkit's logical pixels.
constexpr std::int32_t kStageHeight = 64;

tk::PixelRect Intersect(const tk::PixelRect& a, const tk::PixelRect& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

void OnStageConfigure(void* data, zwlr_layer_surface_v1*, std::uint32_t serial, std::uint32_t width,
                      std::uint32_t height) {
  static_cast<WaylandSystem*>(data)->OnStageConfigure(serial, width, height);
}
void OnMeasureConfigure(void* data, zwlr_layer_surface_v1* layer, std::uint32_t serial,
                        std::uint32_t, std::uint32_t height) {
  static_cast<WaylandSystem*>(data)->OnMeasureConfigure(layer, serial, height);
}
void OnClosed(void* data, zwlr_layer_surface_v1*) {
  static_cast<WaylandSystem*>(data)->OnLayerClosed();
}
const zwlr_layer_surface_v1_listener kStageListener = {OnStageConfigure, OnClosed};
void OnPreferredScale(void* data, wp_fractional_scale_v1*, std::uint32_t per120) {
  static_cast<WaylandSystem*>(data)->OnPreferredScale(per120);
}
const wp_fractional_scale_v1_listener kFractionalListener = {OnPreferredScale};
const zwlr_layer_surface_v1_listener kMeasureListener = {OnMeasureConfigure, OnClosed};

}  // namespace

void WaylandSystem::CreateStage() {
  stageBuffers_ = std::make_unique<BufferPool>(g_.shm);
  // A new size that found every buffer in the compositor's hands goes out as soon as one
  // comes back, not only at the next tick: the program may be blocked in a wait by then.
  stageBuffers_->OnRelease([this] {
    if (!flushingStage_ && !stageSized_) FlushStage();
  });
  stage_ = wl_compositor_create_surface(g_.compositor);
  if (g_.fractionalScale != nullptr && g_.viewporter != nullptr) {
    stageViewport_ = wp_viewporter_get_viewport(g_.viewporter, stage_);
    fractional_ = wp_fractional_scale_manager_v1_get_fractional_scale(g_.fractionalScale, stage_);
    wp_fractional_scale_v1_add_listener(fractional_, &kFractionalListener, this);
  }
  // The output is the one the compositor chooses now, kept for the run.
  stageLayer_ = zwlr_layer_shell_v1_get_layer_surface(g_.layerShell, stage_, nullptr,
                                                      ZWLR_LAYER_SHELL_V1_LAYER_TOP, "sanpo");
  zwlr_layer_surface_v1_add_listener(stageLayer_, &kStageListener, this);
  zwlr_layer_surface_v1_set_anchor(stageLayer_, ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT |
                                                    ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT |
                                                    ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM);
  zwlr_layer_surface_v1_set_size(stageLayer_, 0, static_cast<std::uint32_t>(StageSurfaceHeight()));
  // Zero: the compositor keeps the stage clear of the panels' reserved space, so its
  // bottom edge is the taskbar line, and it reserves none itself.
  zwlr_layer_surface_v1_set_exclusive_zone(stageLayer_, 0);
  zwlr_layer_surface_v1_set_keyboard_interactivity(stageLayer_, 0);
  wl_region* none = wl_compositor_create_region(g_.compositor);
  wl_surface_set_input_region(stage_, none);
  wl_region_destroy(none);
  wl_surface_commit(stage_);

  // Stretched from top to bottom of the usable area, in the background layer, showing
  // nothing and taking no input: its configured height is the usable area's.
  measure_ = wl_compositor_create_surface(g_.compositor);
  measureLayer_ = zwlr_layer_shell_v1_get_layer_surface(
      g_.layerShell, measure_, nullptr, ZWLR_LAYER_SHELL_V1_LAYER_BACKGROUND, "sanpo-measure");
  zwlr_layer_surface_v1_add_listener(measureLayer_, &kMeasureListener, this);
  zwlr_layer_surface_v1_set_anchor(measureLayer_, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP |
                                                      ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                                      ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT);
  zwlr_layer_surface_v1_set_size(measureLayer_, 1, 0);
  zwlr_layer_surface_v1_set_exclusive_zone(measureLayer_, 0);
  zwlr_layer_surface_v1_set_keyboard_interactivity(measureLayer_, 0);
  none = wl_compositor_create_region(g_.compositor);
  wl_surface_set_input_region(measure_, none);
  wl_region_destroy(none);
  wl_surface_commit(measure_);
}

void WaylandSystem::OnStageConfigure(std::uint32_t serial, std::uint32_t width,
                                     std::uint32_t height) {
  zwlr_layer_surface_v1_ack_configure(stageLayer_, serial);
  stageSurfaceWidth_ = static_cast<std::int32_t>(width);
  stageSurfaceHeight_ = height > 0 ? static_cast<std::int32_t>(height) : StageSurfaceHeight();
  stageWidth_ = scale_.ToDevice(stageSurfaceWidth_);
  stageHeight_ = scale_.ToDevice(stageSurfaceHeight_);
  stageSized_ = false;
  stageConfigured_ = true;
}

void WaylandSystem::OnMeasureConfigure(zwlr_layer_surface_v1* layer, std::uint32_t serial,
                                       std::uint32_t height) {
  zwlr_layer_surface_v1_ack_configure(layer, serial);
  const bool first = !measureConfigured_;
  measureConfigured_ = true;
  usableSurfaceHeight_ = static_cast<std::int32_t>(height);
  const std::int32_t usable = scale_.ToDevice(usableSurfaceHeight_);
  if (!first && usable == usableHeight_) return;
  usableHeight_ = usable;
  if (!first) {
    tk::Event news;
    news.type = tk::EventType::WorkAreaChanged;
    Queue(news);
  }
  // Every window's place on the stage moved with the stage's top: the next frame places
  // them again.
  // A mapped surface is kept in the compositor's arrangement: one clear pixel.
  if (first) {
    measureBuffers_ = std::make_unique<BufferPool>(g_.shm);
    if (Buffer* b = measureBuffers_->Acquire(1, 1)) {
      b->pixels[0] = 0;
      wl_surface_attach(measure_, b->buffer, 0, 0);
      measureBuffers_->Drawn(b, {});
    }
  }
  wl_surface_commit(measure_);
}

std::int32_t WaylandSystem::StageSurfaceHeight() const {
  return scale_.ExactSurfaceFor(kStageHeight * scale_.K());
}

void WaylandSystem::SizeSurface(wl_surface* surface, wp_viewport* viewport, std::int32_t width,
                                std::int32_t height) {
  if (viewport != nullptr) {
    wp_viewport_set_destination(viewport, std::max(1, width), std::max(1, height));
  } else {
    wl_surface_set_buffer_scale(surface, scale_.K());
  }
}

wp_viewport* WaylandSystem::ViewportFor(wl_surface* surface) {
  return fractional_ != nullptr ? wp_viewporter_get_viewport(g_.viewporter, surface) : nullptr;
}

void WaylandSystem::OnPreferredScale(std::uint32_t per120) {
  preferredHeard_ = true;
  const SurfaceScale preferred(
      static_cast<std::int32_t>(std::min<std::uint32_t>(per120, 1u << 20)));
  if (!(preferred == scale_)) TakeScale(preferred);
}

void WaylandSystem::OnOutputDone() {
  if (fractional_ != nullptr) return;  // the preferred scale says it, in finer steps
  const SurfaceScale whole = SurfaceScale::Whole(std::max(1, g_.outputScale));
  if (!(whole == scale_)) TakeScale(whole);
}

void WaylandSystem::TakeScale(const SurfaceScale& scale) {
  const int oldK = scale_.K();
  scale_ = scale;
  // The compositor's sizes stay; their device pixels change. The stage asks for the
  // height its windows need at the new k, and is drawn whole at the next frame.
  stageWidth_ = scale_.ToDevice(stageSurfaceWidth_);
  stageHeight_ = scale_.ToDevice(stageSurfaceHeight_);
  usableHeight_ = scale_.ToDevice(usableSurfaceHeight_);
  stageSized_ = false;
  if (stageLayer_ != nullptr) {
    zwlr_layer_surface_v1_set_size(stageLayer_, 0,
                                   static_cast<std::uint32_t>(StageSurfaceHeight()));
  }
  for (auto& [id, w] : windows_) {
    w.imageStale = true;
    w.shownStale = true;
    if (w.onStage) ForgetSprites(*w.onStage);  // outlines in the old f's surface pixels
    if (w.dialog) w.dialog->dirty = true;
  }
  if (scale_.K() != oldK) {
    tk::Event e;
    e.type = tk::EventType::ScaleChanged;
    Queue(e);
  }
  // Another f moves the usable area's bottom edge in device pixels even where k stays.
  tk::Event news;
  news.type = tk::EventType::WorkAreaChanged;
  Queue(news);
}

void WaylandSystem::OnLayerClosed() {
  std::fprintf(stderr, "sanpo: the output on WAYLAND_DISPLAY '%s' went away\n", g_.name.c_str());
  Exit(1);
}

void WaylandSystem::RebuildMask(NativeWindow& w) {
  const std::int32_t width = std::max(0, w.outer.right - w.outer.left);
  const std::int32_t height = std::max(0, w.outer.bottom - w.outer.top);
  const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  w.maskStale = false;
  if (!w.region) {
    w.mask.assign(n, 1);
    return;
  }
  w.mask.assign(n, 0);
  for (const tk::PixelRect& r : w.region->rects) {
    const tk::PixelRect c = Intersect(r, {0, 0, width, height});
    for (std::int32_t y = c.top; y < c.bottom; ++y) {
      std::fill_n(w.mask.begin() + static_cast<std::ptrdiff_t>(y) * width + c.left,
                  c.right - c.left, std::uint8_t{1});
    }
  }
}

tk::WindowId WaylandSystem::StageWindowAt(std::int32_t x, std::int32_t y) {
  const std::int32_t sy = y + StageTop();  // toolkit pixels
  const NativeWindow* best = nullptr;
  for (auto& [id, w] : windows_) {
    if (!w.visible || w.spec.kind != tk::WindowKind::Borderless || w.own) continue;
    if (!w.outer.Contains(x, sy)) continue;
    EnsureMask(w);
    const std::int32_t width = w.outer.right - w.outer.left;
    const std::size_t at =
        static_cast<std::size_t>(sy - w.outer.top) * static_cast<std::size_t>(width) +
        static_cast<std::size_t>(x - w.outer.left);
    if (at >= w.mask.size() || w.mask[at] == 0) continue;
    if (best == nullptr || w.stacking > best->stacking) best = &w;
  }
  return best == nullptr ? 0 : best->id;
}

}  // namespace wl
