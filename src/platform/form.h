// A form: one top-level window built from its design, with twips geometry, a persistent
// image, controls and the design's events. Each form has one program-wide instance,
// reached through a FormInstance, that loads on first use.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/numbers.h"
#include "platform/scene.h"
#include "platform/win_api.h"
#include "platform/window_system.h"

namespace tk {

class Line;
class Label;
class Image;
class CommandButton;
class Menu;

struct FormDesign {
  std::string Caption;
  int BorderStyle = 2;  // 0: no border and no caption; 3: fixed dialog
  bool ControlBox = true;
  bool ShowInTaskbar = true;
  float Left = 0, Top = 0, Width = 4800, Height = 3600;  // the outer rectangle
  // When given, the client area's size; the outer size then adds the frame.
  std::optional<float> ClientWidth, ClientHeight;
  bool CenterScreen = false;  // centred on the screen at every load
  Color BackColor = kButtonFace;
  Color ForeColor = kButtonText;
  bool AutoRedraw = false;  // printed text is kept while hidden
  FontSpec Font;
  tk::Picture Picture;
  tk::Picture Icon;
};

class Form {
 public:
  explicit Form(FormDesign design);
  virtual ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  // The outer rectangle in twips. A get gives back the value last set, off screen too.
  float Left() const { return left_; }
  float Top() const { return top_; }
  float Width() const { return width_; }
  float Height() const { return height_; }
  void Left(float v);
  void Top(float v);
  void Width(float v);
  void Height(float v);
  void Move(float left, float top, std::optional<float> width = std::nullopt,
            std::optional<float> height = std::nullopt);

  winapi::HWND hWnd() const;
  Color BackColor() const { return backColor_; }
  void BackColor(Color c);
  tk::Picture Picture() const { return picture_; }
  void Picture(tk::Picture p);

  // Width of one line of text in the form's font, in twips.
  float TextWidth(std::string_view text) const;
  float TextHeight(std::string_view text) const;
  void Cls();
  float CurrentX() const { return currentX_; }
  float CurrentY() const { return currentY_; }
  void CurrentX(float v) { currentX_ = v; }
  void CurrentY(float v) { currentY_ = v; }
  void Print(std::string_view text);

  void Show();
  void Hide();
  bool Visible() const { return visible_; }
  // Opens a hidden top-level menu at the pointer; returns after the pick's click handler
  // has run, or after a dismissal.
  void PopupMenu(Menu& menu);

  // Events of the design; a form overrides the ones it handles.
  virtual void Form_Load() {}
  virtual void Form_MouseDown(std::int16_t Button, std::int16_t Shift, float X, float Y) {
    (void)Button, (void)Shift, (void)X, (void)Y;
  }
  // A close request from outside the program (the close box, Alt+F4, a task manager).
  // `Cancel` comes in True on a borderless form, which has no close box and so is never
  // closed from outside unless its handler says so; a form that stays sets it True.
  virtual void Form_QueryUnload(bool& Cancel) { (void)Cancel; }

  // Toolkit internals below: used by controls and the event pump.
  WindowId Window() const { return window_; }
  const FormDesign& Design() const { return design_; }
  void CreateWindowFromDesign();
  // The window system's frame around the window changed as it was shown: the client
  // area keeps its design size, and a form centred by its design is centred again.
  void FrameChanged();
  void DestroyWindowNow();
  void Invalidate();
  void PaintIfDirty();
  Scene BuildScene() const;  // in logical pixels
  // Rectangle, outline and image sent again at the present display scale.
  void ApplyScale();
  void Attach(Line* line) { lines_.push_back(line); }
  void Attach(Label* label) { labels_.push_back(label); }
  void Attach(Image* image) { images_.push_back(image); }
  void Attach(CommandButton* button) { buttons_.push_back(button); }
  void Detach(const void* control);
  void ClickButton(int control);
  void PressDefaultButton();
  // Client-area logical pixels of a twips position in this form.
  std::int32_t PixelX(double twips) const;
  std::int32_t PixelY(double twips) const;

 private:
  void ApplyGeometry();
  // The size its design gives the client area, inside the present frame, and the place:
  // the design's, or centred.
  void PlaceFromDesign();
  FrameInsets Insets() const;

  FormDesign design_;
  WindowId window_ = 0;
  float left_, top_, width_, height_;
  PixelRect shownRect_{};
  bool rectSent_ = false;
  bool visible_ = false;
  bool dirty_ = false;  // on the list of forms to paint
  Color backColor_;
  tk::Picture picture_;
  float currentX_ = 0, currentY_ = 0;
  std::vector<SceneText> printed_;
  std::vector<Line*> lines_;
  std::vector<Label*> labels_;
  std::vector<Image*> images_;
  std::vector<CommandButton*> buttons_;
};

// Keeps a form's one instance. The first use loads it: the form is built hidden from its
// design and its Form_Load runs to its end before the use completes. A use from inside
// Form_Load finds the instance already there and does not load it again.
class FormInstanceBase {
 public:
  FormInstanceBase();
  virtual ~FormInstanceBase() = default;
  virtual bool Loaded() const = 0;
  virtual void Unload() = 0;  // window destroyed; the next use loads a fresh form
  virtual Form* Peek() = 0;   // the form if loaded, without loading it
};

void DeferDelete(Form* form);  // deletes after the running handler has returned

template <class F>
class FormInstance final : public FormInstanceBase {
 public:
  FormInstance() = default;
  ~FormInstance() override { delete form_; }
  FormInstance(const FormInstance&) = delete;
  FormInstance& operator=(const FormInstance&) = delete;
  F* operator->() { return &Get(); }
  F& operator*() { return Get(); }
  F& Get() {
    if (form_ == nullptr) {
      form_ = new F();
      form_->CreateWindowFromDesign();
      form_->Form_Load();
    }
    return *form_;
  }
  bool Loaded() const override { return form_ != nullptr; }
  void Unload() override {
    if (form_ == nullptr) return;
    F* gone = form_;
    form_ = nullptr;
    gone->DestroyWindowNow();
    DeferDelete(gone);
  }
  Form* Peek() override { return form_; }

 private:
  F* form_ = nullptr;
};

// Every instance, for the end of the program and for the event pump.
std::vector<FormInstanceBase*>& AllFormInstances();
Form* FormOfWindow(WindowId id);

}  // namespace tk
