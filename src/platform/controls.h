// The controls the forms' designs use: timers, lines, labels, push buttons, images,
// picture boxes, menus, and control arrays of them.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/form.h"
#include "platform/scene.h"

namespace tk {

// While enabled, the timer event comes every interval, dispatched only by the event pump
// (or while a pop-up menu waits). Enabled in the design means running from the form's load.
class Timer {
 public:
  Timer(Form& owner, std::uint32_t interval, bool enabled, std::function<void()> onTimer);
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;
  bool Enabled() const { return enabled_; }
  void Enabled(bool on);  // switching on a running timer changes nothing
  std::uint32_t Interval() const { return interval_; }
  void Interval(std::uint32_t ms);  // restarts the count
  // Toolkit internals.
  std::uint64_t DueAt() const { return dueAt_; }
  bool HasHandler() const { return static_cast<bool>(onTimer_); }
  bool Due(std::uint64_t now) const { return enabled_ && interval_ > 0 && now >= dueAt_; }
  void Fire(std::uint64_t now);

 private:
  std::uint32_t interval_;
  bool enabled_ = false;
  std::uint64_t dueAt_ = 0;
  std::function<void()> onTimer_;
};

struct LineDesign {
  float X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  Color BorderColor = kWindowText;  // the default line colour
  int BorderWidth = 1;              // pixels
};

class Line {
 public:
  Line(Form& owner, LineDesign design);
  ~Line();
  Line(const Line&) = delete;
  Line& operator=(const Line&) = delete;
  float X1() const { return d_.X1; }
  float Y1() const { return d_.Y1; }
  float X2() const { return d_.X2; }
  float Y2() const { return d_.Y2; }
  void X1(float v) { Set(d_.X1, v); }
  void Y1(float v) { Set(d_.Y1, v); }
  void X2(float v) { Set(d_.X2, v); }
  void Y2(float v) { Set(d_.Y2, v); }
  const LineDesign& Design() const { return d_; }

 private:
  void Set(float& field, float v);
  Form& owner_;
  LineDesign d_;
};

struct ControlRect {
  float Left = 0, Top = 0, Width = 0, Height = 0;
};

struct LabelDesign {
  ControlRect Place;
  std::string Caption;
  std::optional<FontSpec> Font;  // the form's font when not given
};

class Label {
 public:
  Label(Form& owner, LabelDesign design);
  ~Label();
  Label(const Label&) = delete;
  Label& operator=(const Label&) = delete;
  const std::string& Caption() const { return d_.Caption; }
  const LabelDesign& Design() const { return d_; }

 private:
  Form& owner_;
  LabelDesign d_;
};

struct CommandButtonDesign {
  ControlRect Place;
  std::string Caption;
  bool Default = false;  // Enter presses it
  int TabIndex = 0;      // 0 has the focus when the form opens
};

class CommandButton {
 public:
  CommandButton(Form& owner, CommandButtonDesign design, std::function<void()> onClick);
  ~CommandButton();
  CommandButton(const CommandButton&) = delete;
  CommandButton& operator=(const CommandButton&) = delete;
  const CommandButtonDesign& Design() const { return d_; }
  void Click() { onClick_(); }

 private:
  Form& owner_;
  CommandButtonDesign d_;
  std::function<void()> onClick_;
};

struct ImageDesign {
  ControlRect Place;
  tk::Picture Picture;
};

class Image {
 public:
  Image(Form& owner, ImageDesign design);
  ~Image();
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;
  const ImageDesign& Design() const { return d_; }

 private:
  Form& owner_;
  ImageDesign d_;
};

// A picture box that only holds a picture (never visible in this program's designs).
class PictureBox {
 public:
  explicit PictureBox(tk::Picture picture) : picture_(std::move(picture)) {}
  tk::Picture Picture() const { return picture_; }

 private:
  tk::Picture picture_;
};

// A menu: a top-level menu (hidden when it is only opened as a pop-up) or an entry of one.
// An entry whose caption is "-" is a separator line.
class Menu {
 public:
  Menu(std::string caption, bool visible) : caption_(std::move(caption)), visible_(visible) {}
  Menu(Menu& parent, std::string caption, std::function<void()> onClick = {});
  Menu(const Menu&) = delete;
  Menu& operator=(const Menu&) = delete;
  const std::string& Caption() const { return caption_; }
  bool Visible() const { return visible_; }
  bool IsSeparator() const { return caption_ == "-"; }
  const std::vector<Menu*>& Entries() const { return entries_; }
  void Click() {
    if (onClick_) onClick_();
  }

 private:
  std::string caption_;
  bool visible_ = true;
  std::function<void()> onClick_;
  std::vector<Menu*> entries_;
};

// Controls of one name told apart by index, as Picture1(0) to Picture1(3).
template <class C>
class ControlArray {
 public:
  template <class... Args>
  C& Add(int index, Args&&... args) {
    auto [it, fresh] = items_.emplace(index, std::make_unique<C>(std::forward<Args>(args)...));
    (void)fresh;
    return *it->second;
  }
  C& operator()(int index) { return *items_.at(index); }
  const C& operator()(int index) const { return *items_.at(index); }

 private:
  std::map<int, std::unique_ptr<C>> items_;
};

}  // namespace tk
