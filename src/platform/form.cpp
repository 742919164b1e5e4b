/*
 * Runs a form's window from creation to destruction and turns its state into rectangles and scenes
 * for the window system. Positions are kept in twips, rounded to logical pixels and only then
 * converted to device pixels at the display scale. Changes to the look go through Invalidate,
 * which queues the form on the toolkit's dirty list; PaintIfDirty later builds a whole scene from
 * the form and its attached controls. Until CreateWindowFromDesign has run, geometry changes are
 * only stored and painting requests are dropped.
 */
#include "platform/form.h"

#include <algorithm>
#include <cstdint>

#include "platform/app.h"
#include "platform/controls.h"
#include "platform/display_scale.h"
#include "platform/every_tick.h"
#include "platform/toolkit_state.h"

namespace tk {

// The other members read `design_`, not the moved-from parameter; this relies on `design_` being
// declared before them in the class.
Form::Form(FormDesign design)
    : design_(std::move(design)),
      left_(design_.Left),
      top_(design_.Top),
      width_(design_.Width),
      height_(design_.Height),
      backColor_(design_.BackColor),
      picture_(design_.Picture) {}

Form::~Form() { DestroyWindowNow(); }

// In logical pixels, unlike the device pixels that System().Insets returns.
FrameInsets Form::Insets() const {
  if (design_.BorderStyle == 0) return {};
  return ToLogical(System().Insets(WindowKind::FixedDialog), detail::Scale());
}

void Form::CreateWindowFromDesign() {
  WindowSpec spec;
  spec.kind = design_.BorderStyle == 0 ? WindowKind::Borderless : WindowKind::FixedDialog;
  spec.showInTaskbar = design_.ShowInTaskbar;
  spec.caption = design_.Caption;
  spec.icon = ToDevice(design_.Icon, detail::Scale());
  // `window_` must be set before the two calls at the end, since ApplyGeometry and Invalidate do
  // nothing while it is 0. The form stays hidden until Show.
  window_ = System().CreateWindow(spec);
  detail::State().windows[window_] = this;
  PlaceFromDesign();
  Invalidate();
}

void Form::FrameChanged() { PlaceFromDesign(); }

// A client size given by the design replaces the present width or height, even one set later
// through Width or Height. Centring comes after that because it needs the final outer size: a
// screen 12000 wide and a form 4800 wide give a left edge of 3600.
void Form::PlaceFromDesign() {
  const FrameInsets in = Insets();
  if (design_.ClientWidth) {
    width_ = *design_.ClientWidth + static_cast<float>(in.left + in.right) * kTwipsPerPixel;
  }
  if (design_.ClientHeight) {
    height_ = *design_.ClientHeight + static_cast<float>(in.top + in.bottom) * kTwipsPerPixel;
  }
  if (design_.CenterScreen) {
    left_ = static_cast<float>((double{Screen.Width()} - width_) / 2);
    top_ = static_cast<float>((double{Screen.Height()} - height_) / 2);
  }
  ApplyGeometry();
}

// Takes the form out of the shared window map and dirty list, so that neither keeps a pointer to a
// form about to be deleted. Clearing `window_` makes a second call harmless, which matters because
// FormInstance::Unload calls this and the destructor calls it again.
void Form::DestroyWindowNow() {
  if (window_ == 0) return;
  auto& st = detail::State();
  st.windows.erase(window_);
  st.dirty.erase(std::remove(st.dirty.begin(), st.dirty.end(), this), st.dirty.end());
  detail::ForgetWindowRegion(window_);
  // The remaining cleanup runs even when there is no window system left to ask.
  if (HasSystem()) System().DestroyWindow(window_);
  window_ = 0;
  visible_ = false;
  dirty_ = false;
}

SANPO_EVERY_TICK void Form::ApplyGeometry() {
  if (window_ == 0) return;
  const PixelRect logical =
      ToPixels({left_, top_, width_, height_}, kTwipsPerPixel, kTwipsPerPixel);
  const int k = detail::Scale();
  // Taken straight from the system in device pixels, because it is used together with the scale
  // below; Insets() would give logical ones.
  const FrameInsets frame =
      design_.BorderStyle == 0 ? FrameInsets{} : System().Insets(WindowKind::FixedDialog);
  const PixelRect r = WindowToDevice(logical, frame, k, detail::WindowShift(k));
  // Moves too small to change a device pixel send nothing, though the twips value is still stored.
  // `rectSent_` makes sure that the first rectangle goes out even if it equals the initial
  // `shownRect_`.
  if (rectSent_ && r == shownRect_) return;
  shownRect_ = r;
  rectSent_ = true;
  System().SetWindowRect(window_, r);
}

SANPO_EVERY_TICK void Form::Left(float v) {
  left_ = v;
  ApplyGeometry();
}
void Form::Top(float v) {
  top_ = v;
  ApplyGeometry();
}
void Form::Width(float v) {
  width_ = v;
  ApplyGeometry();
}
void Form::Height(float v) {
  height_ = v;
  ApplyGeometry();
}

// Sets all values before one ApplyGeometry, so the window never shows a half-applied move as it
// could with separate setters.
void Form::Move(float left, float top, std::optional<float> width, std::optional<float> height) {
  left_ = left;
  top_ = top;
  if (width) width_ = *width;
  if (height) height_ = *height;
  ApplyGeometry();
}

SANPO_EVERY_TICK winapi::HWND Form::hWnd() const {
  return static_cast<winapi::HWND>(System().NativeHandle(window_));
}

void Form::BackColor(Color c) {
  backColor_ = c;
  Invalidate();
}

void Form::Picture(tk::Picture p) {
  picture_ = std::move(p);
  Invalidate();
}

// Measures with the font at device size, then scales the result back to logical pixels and twips.
float Form::TextWidth(std::string_view text) const {
  const int k = detail::Scale();
  return ToLogical(System().TextWidthPx(ToDevice(design_.Font, k), text), k) * kTwipsPerPixel;
}

float Form::TextHeight(std::string_view) const {
  const int k = detail::Scale();
  return ToLogical(System().TextHeightPx(ToDevice(design_.Font, k)), k) * kTwipsPerPixel;
}

void Form::Cls() {
  printed_.clear();
  currentX_ = 0;
  currentY_ = 0;
  Invalidate();
}

// The position is fixed in pixels now, so later changes to CurrentX or CurrentY do not move this
// text. The next one starts at the left edge one line lower: with a line height of 240, Y goes
// from 0 to 240 to 480.
void Form::Print(std::string_view text) {
  SceneText t;
  t.x = PixelX(currentX_);
  t.y = PixelY(currentY_);
  t.text = std::string(text);
  t.font = design_.Font;
  t.color = design_.ForeColor;
  printed_.push_back(std::move(t));
  currentX_ = 0;
  currentY_ = static_cast<float>(double{currentY_} + TextHeight(text));
  Invalidate();
}

void Form::Show() {
  if (window_ == 0) return;
  // Painted while still hidden, so that the window appears with its present content.
  PaintIfDirty();
  visible_ = true;
  System().SetVisible(window_, true);
}

void Form::Hide() {
  if (window_ == 0) return;
  visible_ = false;
  System().SetVisible(window_, false);
  // Unlike Cls, this leaves CurrentX and CurrentY where they were.
  if (!design_.AutoRedraw && !printed_.empty()) {
    printed_.clear();  // without persistent drawing the printed image does not survive
    Invalidate();
  }
}

void Form::PopupMenu(Menu& menu) {
  std::vector<MenuEntry> entries;
  for (const Menu* m : menu.Entries()) entries.push_back({m->Caption(), m->IsSeparator()});
  // Pending paints go first because the call below returns only after a pick or a dismissal;
  // meanwhile its callback fires due timers and reports when the next one is due.
  detail::PaintDirtyForms();
  const int pick = System().PopupMenu(window_, entries, [] {
    detail::FireDueTimers();
    return detail::NextTimerDue();
  });
  // A dismissal gives a negative pick. The index is checked against the menu as it is now, since
  // timer handlers may have run while it was open.
  if (pick >= 0 && static_cast<std::size_t>(pick) < menu.Entries().size()) {
    Menu* chosen = menu.Entries()[static_cast<std::size_t>(pick)];
    if (!chosen->IsSeparator()) chosen->Click();
  }
}

// Several changes before the next paint queue the form only once.
void Form::Invalidate() {
  // The flag says whether the form is on the toolkit's list of forms to paint.
  if (window_ == 0 || dirty_) return;
  dirty_ = true;
  detail::State().dirty.push_back(this);
}

SANPO_EVERY_TICK void Form::PaintIfDirty() {
  if (window_ == 0 || !dirty_) return;
  // Flag and list entry are cleared before painting, so an Invalidate arriving during the paint
  // queues the form again instead of being lost.
  dirty_ = false;
  auto& d = detail::State().dirty;
  d.erase(std::remove(d.begin(), d.end(), this), d.end());
  System().Paint(window_, ToDevice(BuildScene(), detail::Scale()));
}

void Form::ApplyScale() {
  if (window_ == 0) return;
  // Forces the rectangle out even if it equals the last one sent.
  rectSent_ = false;
  ApplyGeometry();
  detail::ResendWindowRegion(window_);
  Invalidate();
}

std::int32_t Form::PixelX(double twips) const { return TwipsToPixel(twips, kTwipsPerPixel); }
std::int32_t Form::PixelY(double twips) const { return TwipsToPixel(twips, kTwipsPerPixel); }

// Copies what it needs, in logical pixels; PaintIfDirty applies the display scale afterwards.
Scene Form::BuildScene() const {
  Scene s;
  s.back = backColor_;
  s.picture = picture_;
  s.texts = printed_;
  auto rect = [](const ControlRect& p) {
    return ToPixels({p.Left, p.Top, p.Width, p.Height}, kTwipsPerPixel, kTwipsPerPixel);
  };
  for (const Image* i : images_) s.images.push_back({rect(i->Design().Place), i->Design().Picture});
  for (const Label* l : labels_) {
    SceneLabel sl;
    sl.rect = rect(l->Design().Place);
    sl.text = l->Caption();
    // A label without a font of its own takes the form's.
    sl.font = l->Design().Font.value_or(design_.Font);
    sl.fore = design_.ForeColor;
    sl.back = backColor_;
    s.labels.push_back(std::move(sl));
  }
  for (const Line* l : lines_) {
    const LineDesign& d = l->Design();
    s.lines.push_back(
        {PixelX(d.X1), PixelY(d.Y1), PixelX(d.X2), PixelY(d.Y2), d.BorderColor, d.BorderWidth});
  }
  // The number given to each button is its position in `buttons_`, which ClickButton uses to find
  // it again.
  int index = 0;
  for (const CommandButton* b : buttons_) {
    SceneButton sb;
    sb.rect = rect(b->Design().Place);
    sb.caption = b->Design().Caption;
    sb.font = design_.Font;
    sb.isDefault = b->Design().Default;
    sb.focused = b->Design().TabIndex == 0;
    sb.control = index++;
    s.buttons.push_back(std::move(sb));
  }
  return s;
}

// Compares addresses only, so the caller need not say which kind of control it is; an address in
// none of the lists changes nothing.
void Form::Detach(const void* control) {
  auto drop = [control](auto& v) {
    v.erase(std::remove_if(v.begin(), v.end(), [control](const void* c) { return c == control; }),
            v.end());
  };
  drop(lines_);
  drop(labels_);
  drop(images_);
  drop(buttons_);
}

void Form::ClickButton(int control) {
  if (control >= 0 && static_cast<std::size_t>(control) < buttons_.size()) {
    buttons_[static_cast<std::size_t>(control)]->Click();
  }
}

// If several buttons are marked default, the first attached wins. Returning right after the click
// means the list is not read again once the handler has run, so the handler may attach or detach
// buttons.
void Form::PressDefaultButton() {
  for (CommandButton* b : buttons_) {
    if (b->Design().Default) {
      b->Click();
      return;
    }
  }
}

FormInstanceBase::FormInstanceBase() { AllFormInstances().push_back(this); }

// A static inside the function is built on first use, so form instances that are globals in other
// source files can register during start-up in whatever order they are constructed.
std::vector<FormInstanceBase*>& AllFormInstances() {
  static std::vector<FormInstanceBase*> all;
  return all;
}

// Gives nullptr for an unknown window and for one already taken down by DestroyWindowNow.
Form* FormOfWindow(WindowId id) {
  auto& w = detail::State().windows;
  auto it = w.find(id);
  return it == w.end() ? nullptr : it->second;
}

// Only queues the form: a handler of that same form may still be running, and deleting it here
// would pull the object from under it.
void DeferDelete(Form* form) { detail::State().graveyard.push_back(form); }

}  // namespace tk
