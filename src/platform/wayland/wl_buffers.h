// Shared-memory buffers for one surface: a buffer the compositor still reads from is never
// drawn into; each buffer remembers what changed since it was last brought up to date, so
// that a frame repaints only the damaged rectangles.
#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/region.h"

namespace wl {

// Adds `r` to a list of damaged rectangles: merged with every rectangle it overlaps or
// touches into their bounding box, so that a window moved by a pixel is one rectangle to
// redraw, not its old and new places drawn twice over. An empty one adds nothing.
void AddDamage(std::vector<tk::PixelRect>& list, tk::PixelRect r);

class BufferPool;

struct Buffer {
  BufferPool* pool = nullptr;
  wl_shm_pool* memory = nullptr;    // the compositor's side of `pixels`
  wl_buffer* buffer = nullptr;      // `width` x `height` of it
  std::uint32_t* pixels = nullptr;  // premultiplied 0xAARRGGBB, row after row
  std::int32_t width = 0, height = 0;
  std::size_t bytes = 0;             // of the memory, at least width x height x 4
  bool busy = false;                 // attached and not yet released by the compositor
  std::vector<tk::PixelRect> stale;  // what changed since its pixels were last drawn
};

// A buffer of its own, all clear, with a listener that marks it released; nothing when
// shared memory ran out. `pool` may be null. Its memory holds at least `atLeast` bytes.
std::unique_ptr<Buffer> NewBuffer(wl_shm* shm, std::int32_t width, std::int32_t height,
                                  BufferPool* pool, std::size_t atLeast = 0);
// Lets go of its wl_buffer and its memory.
void FreeBuffer(Buffer& b);

class BufferPool {
 public:
  explicit BufferPool(wl_shm* shm) : shm_(shm) {}
  ~BufferPool();
  BufferPool(const BufferPool&) = delete;
  BufferPool& operator=(const BufferPool&) = delete;

  // A buffer of this size that the compositor is not reading (at most three): one of
  // another size given this size where its memory holds it (no system call: a window cut
  // a little more at each step at the stage's end takes no new memory), else made, its
  // memory holding at least `atLeast` bytes; nothing when all are busy or shared memory
  // ran out. A new or resized buffer is all stale.
  Buffer* Acquire(std::int32_t width, std::int32_t height, std::size_t atLeast = 0);
  // A frame drew `damage` into `used`: the others are behind by that much.
  void Drawn(Buffer* used, const std::vector<tk::PixelRect>& damage);
  std::size_t Count() const { return buffers_.size(); }
  // Called when the compositor gives a buffer back.
  void OnRelease(std::function<void()> hook) { onRelease_ = std::move(hook); }
  void Released() const {
    if (onRelease_) onRelease_();
  }
  std::size_t BytesHeld() const;

 private:
  wl_shm* shm_;
  std::vector<std::unique_ptr<Buffer>> buffers_;
  std::function<void()> onRelease_;
};

}  // namespace wl
