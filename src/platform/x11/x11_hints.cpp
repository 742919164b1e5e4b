#include "platform/x11/x11_hints.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace x11 {
namespace {

// The Motif hints most window managers still read to choose a frame's buttons.
constexpr long kMwmHintsFunctions = 1, kMwmHintsDecorations = 2;
constexpr long kMwmFuncMove = 4, kMwmFuncClose = 32;
constexpr long kMwmDecorBorder = 2, kMwmDecorTitle = 8, kMwmDecorMenu = 16;

void SetAtoms(const Connection& c, ::Window w, Atom property, const std::vector<Atom>& atoms) {
  XChangeProperty(c.display, w, property, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(atoms.data()),
                  static_cast<int>(atoms.size()));
}

}  // namespace

void SetNames(const Connection& c, ::Window w, const std::string& caption) {
  const auto* text = reinterpret_cast<const unsigned char*>(caption.c_str());
  XChangeProperty(c.display, w, c.atoms.netWmName, c.atoms.utf8String, 8, PropModeReplace, text,
                  static_cast<int>(caption.size()));
  Xutf8SetWMProperties(c.display, w, caption.c_str(), caption.c_str(), nullptr, 0, nullptr, nullptr,
                       nullptr);
  XClassHint cls;
  char name[] = "sanpo", klass[] = "Sanpo";
  cls.res_name = name;
  cls.res_class = klass;
  XSetClassHint(c.display, w, &cls);
  const long pid = static_cast<long>(getpid());
  XChangeProperty(c.display, w, c.atoms.netWmPid, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
}

void SetDialogHints(const Connection& c, ::Window w, const tk::WindowSpec& spec, bool modal) {
  const long motif[5] = {kMwmHintsFunctions | kMwmHintsDecorations, kMwmFuncMove | kMwmFuncClose,
                         kMwmDecorBorder | kMwmDecorTitle | kMwmDecorMenu, 0, 0};
  XChangeProperty(c.display, w, c.atoms.motifWmHints, c.atoms.motifWmHints, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(motif), 5);
  SetAtoms(c, w, c.atoms.netWmWindowType, {c.atoms.netWmWindowTypeDialog});
  std::vector<Atom> state;
  if (!spec.showInTaskbar) state.push_back(c.atoms.netWmStateSkipTaskbar);
  if (modal) state.push_back(c.atoms.netWmStateModal), state.push_back(c.atoms.netWmStateAbove);
  SetAtoms(c, w, c.atoms.netWmState, state);
  Atom protocols[1] = {c.atoms.wmDeleteWindow};
  XSetWMProtocols(c.display, w, protocols, 1);

  XWMHints hints{};
  hints.flags = InputHint | StateHint;
  hints.input = True;
  hints.initial_state = NormalState;
  XSetWMHints(c.display, w, &hints);

  if (spec.icon && spec.icon->width > 0 && spec.icon->height > 0) {
    // _NET_WM_ICON: width, height, then the pixels as 0xAARRGGBB, one per CARDINAL.
    std::vector<long> data;
    data.reserve(spec.icon->pixels.size() + 2);
    data.push_back(spec.icon->width);
    data.push_back(spec.icon->height);
    for (std::uint32_t p : spec.icon->pixels) data.push_back(static_cast<long>(p));
    XChangeProperty(c.display, w, c.atoms.netWmIcon, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data.data()),
                    static_cast<int>(data.size()));
  }
}

void SetFixedGeometry(const Connection& c, ::Window w, const tk::PixelRect& r) {
  XSizeHints* size = XAllocSizeHints();
  if (size == nullptr) return;
  size->flags = USPosition | USSize | PMinSize | PMaxSize;
  size->x = r.left;
  size->y = r.top;
  size->width = size->min_width = size->max_width = std::max(1, r.right - r.left);
  size->height = size->min_height = size->max_height = std::max(1, r.bottom - r.top);
  XSetWMNormalHints(c.display, w, size);
  XFree(size);
}

}  // namespace x11
