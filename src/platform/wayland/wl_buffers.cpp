/*
 * Keeps a small set of shared-memory buffers and hands out one that the compositor is not reading.
 * A frame goes through Acquire, drawing by the caller, then Drawn, which marks the buffer busy and
 * adds the damage to the others' stale lists. The compositor's release event clears the busy mark
 * and runs the pool's hook.
 */
#include "platform/wayland/wl_buffers.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>

namespace wl {
namespace {
constexpr std::size_t kMaxBuffers = 3;

void Released(void* data, wl_buffer*) {
  auto* b = static_cast<Buffer*>(data);
  // Cleared before the hook runs, so that an Acquire made from the hook can already find this
  // buffer.
  b->busy = false;
  if (b->pool != nullptr) b->pool->Released();
}

}  // namespace

void AddDamage(std::vector<tk::PixelRect>& list, tk::PixelRect r) {
  if (r.Empty()) return;
  for (std::size_t i = 0; i < list.size();) {
    const tk::PixelRect& o = list[i];
    // The comparisons include equality, so touching boxes merge too: columns 0-10 and 10-20 over
    // the same rows become 0-20.
    if (r.left <= o.right && o.left <= r.right && r.top <= o.bottom && o.top <= r.bottom) {
      r = {std::min(r.left, o.left), std::min(r.top, o.top), std::max(r.right, o.right),
           std::max(r.bottom, o.bottom)};
      list[i] = list.back();
      list.pop_back();
      i = 0;  // the larger box may reach others now
      continue;
    }
    ++i;
  }
  list.push_back(r);
}

void FreeBuffer(Buffer& b) {
  if (b.buffer != nullptr) wl_buffer_destroy(b.buffer);
  if (b.memory != nullptr) wl_shm_pool_destroy(b.memory);
  if (b.pixels != nullptr) munmap(b.pixels, b.bytes);
  b.buffer = nullptr;
  b.memory = nullptr;
  b.pixels = nullptr;
}

namespace {

// `b`'s wl_buffer made anew at this size, from its memory.
void Shape(Buffer& b, std::int32_t width, std::int32_t height) {
  // The listener below keeps the address of `b`, so a Buffer must not move while its wl_buffer
  // lives; the pool therefore holds it by unique_ptr.
  if (b.buffer != nullptr) wl_buffer_destroy(b.buffer);
  b.buffer =
      wl_shm_pool_create_buffer(b.memory, 0, width, height, width * 4, WL_SHM_FORMAT_ARGB8888);
  static const wl_buffer_listener listener = {&Released};
  wl_buffer_add_listener(b.buffer, &listener, &b);
  b.width = width;
  b.height = height;
  // A new width changes the row length, so old pixels would land in the wrong places: all of it
  // must be redrawn.
  b.stale.assign(1, {0, 0, width, height});
}

}  // namespace

std::unique_ptr<Buffer> NewBuffer(wl_shm* shm, std::int32_t width, std::int32_t height,
                                  BufferPool* pool, std::size_t atLeast) {
  if (width <= 0 || height <= 0) return nullptr;
  auto b = std::make_unique<Buffer>();
  b->pool = pool;
  b->bytes =
      std::max(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, atLeast);
  // The protocol carries a pool's size as a signed 32-bit number.
  if (b->bytes > static_cast<std::size_t>(INT32_MAX)) return nullptr;
  const int fd = memfd_create("sanpo-buffer", MFD_CLOEXEC);
  if (fd < 0) return nullptr;
  // A new memfd has length zero, and touching mapped pages past its end would raise SIGBUS.
  if (ftruncate(fd, static_cast<off_t>(b->bytes)) != 0) {
    close(fd);
    return nullptr;
  }
  void* map = mmap(nullptr, b->bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (map == MAP_FAILED) {
    close(fd);
    return nullptr;
  }
  b->pixels = static_cast<std::uint32_t*>(map);
  b->memory = wl_shm_create_pool(shm, fd, static_cast<std::int32_t>(b->bytes));
  // The mapping and the pool each keep the memory alive without this descriptor.
  close(fd);
  Shape(*b, width, height);
  return b;
}

BufferPool::~BufferPool() {
  for (auto& b : buffers_) FreeBuffer(*b);
}

Buffer* BufferPool::Acquire(std::int32_t width, std::int32_t height, std::size_t atLeast) {
  if (width <= 0 || height <= 0) return nullptr;
  const std::size_t need = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  // Free buffers too small for this size go; busy ones wait for the compositor.
  std::erase_if(buffers_, [need](const std::unique_ptr<Buffer>& b) {
    if (b->busy || b->bytes >= need) return false;
    FreeBuffer(*b);
    return true;
  });
  Buffer* resizable = nullptr;
  for (auto& b : buffers_) {
    if (b->busy) continue;
    // An exact fit wins over an earlier buffer of another size, because it keeps its pixels and
    // needs only its stale parts redrawn.
    if (b->width == width && b->height == height) return b.get();
    if (resizable == nullptr) resizable = b.get();
  }
  if (resizable != nullptr) {
    Shape(*resizable, width, height);
    return resizable;
  }
  if (buffers_.size() >= kMaxBuffers) return nullptr;
  std::unique_ptr<Buffer> b = NewBuffer(shm_, width, height, this, atLeast);
  if (!b) return nullptr;
  buffers_.push_back(std::move(b));
  return buffers_.back().get();
}

void BufferPool::Drawn(Buffer* used, const std::vector<tk::PixelRect>& damage) {
  // Acquire does not mark a buffer busy, so a second Acquire before this call may return the same
  // one.
  used->stale.clear();
  used->busy = true;
  for (auto& b : buffers_) {
    if (b.get() == used) continue;
    for (const tk::PixelRect& d : damage) AddDamage(b->stale, d);
    // A long list of small rectangles costs more than one that covers them.
    if (b->stale.size() > 64) b->stale.assign(1, {0, 0, b->width, b->height});
  }
}

std::size_t BufferPool::BytesHeld() const {
  std::size_t n = 0;
  for (const auto& b : buffers_) n += b->bytes;
  return n;
}

}  // namespace wl
