/*
 * Ties controls to their form and timers to the toolkit's shared list. Drawable controls attach
 * themselves on construction and detach on destruction, so the form must outlive them. Timers do
 * the same with the shared list, which holds bare pointers.
 */
#include "platform/controls.h"

#include <algorithm>

#include "platform/every_tick.h"
#include "platform/toolkit_state.h"

namespace tk {

Timer::Timer(Form& owner, std::uint32_t interval, bool enabled, std::function<void()> onTimer)
    : interval_(interval), onTimer_(std::move(onTimer)) {
  (void)owner;  // a timer lives and dies with its form, as a member of it
  detail::State().timers.push_back(this);
  // enabled_ is still false here, so switching on goes through the off-to-on step that sets the
  // first due time.
  Enabled(enabled);
}

Timer::~Timer() {
  auto& t = detail::State().timers;
  t.erase(std::remove(t.begin(), t.end(), this), t.end());
}

void Timer::Enabled(bool on) {
  if (on && !enabled_) dueAt_ = System().Milliseconds() + interval_;
  enabled_ = on;
}

void Timer::Interval(std::uint32_t ms) {
  interval_ = ms;
  dueAt_ = System().Milliseconds() + interval_;
}

SANPO_EVERY_TICK void Timer::Fire(std::uint64_t now) {
  // Set before the handler runs, so that an Interval call inside it has the last word. With an
  // interval of 100, a timer due at 1000 but fired at 1350 is next due at 1450.
  dueAt_ = now + interval_;  // no catching up on missed intervals
  if (onTimer_) onTimer_();
}

Line::Line(Form& owner, LineDesign design) : owner_(owner), d_(design) { owner_.Attach(this); }
Line::~Line() { owner_.Detach(this); }
void Line::Set(float& field, float v) {
  field = v;
  owner_.Invalidate();
}

Label::Label(Form& owner, LabelDesign design) : owner_(owner), d_(std::move(design)) {
  owner_.Attach(this);
}
Label::~Label() { owner_.Detach(this); }

CommandButton::CommandButton(Form& owner, CommandButtonDesign design, std::function<void()> onClick)
    : owner_(owner), d_(std::move(design)), onClick_(std::move(onClick)) {
  owner_.Attach(this);
}
CommandButton::~CommandButton() { owner_.Detach(this); }

Image::Image(Form& owner, ImageDesign design) : owner_(owner), d_(std::move(design)) {
  owner_.Attach(this);
}
Image::~Image() { owner_.Detach(this); }

Menu::Menu(Menu& parent, std::string caption, std::function<void()> onClick)
    : caption_(std::move(caption)), onClick_(std::move(onClick)) {
  // The parent keeps a bare pointer that is not removed later, so an entry must live as long as
  // the parent's list is used.
  parent.entries_.push_back(this);
}

}  // namespace tk
