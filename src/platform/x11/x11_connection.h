// The connection to the X server and what every part of this backend shares with it:
// the screen, its visual, the atoms we use, error trapping and the desktop's settings.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/region.h"
#include "platform/scene.h"

namespace x11 {

struct Atoms {
  Atom wmProtocols, wmDeleteWindow, netWmName, utf8String, netWmIcon, netWmWindowType,
      netWmWindowTypeDialog, netWmState, netWmStateSkipTaskbar, netWmStateModal, netWmStateAbove,
      motifWmHints, netWorkarea, netCurrentDesktop, netWmPid, netWmWindowTypeDesktop, comptonShadow,
      netClientList, netWmStrut, netWmStrutPartial, netClientListStacking, netActiveWindow,
      netSupportingWmCheck, gtkWorkAreasD0;
};

struct Connection {
  Display* display = nullptr;
  int screen = 0;
  ::Window root = 0;
  Visual* visual = nullptr;
  int depth = 0;
  Colormap colormap = 0;
  // A visual with an alpha channel, for the shaped windows (see SetNoShadow), and its
  // colormap; none where the server has no such visual.
  Visual* argbVisual = nullptr;
  Colormap argbColormap = 0;
  Atoms atoms{};
  std::string name;    // the display as DISPLAY named it, for messages
  bool shape = false;  // the Shape extension is there
};

// Connects to DISPLAY. On failure prints one line naming it and exits with status 1. From
// then on a lost connection also ends the process with one line and status 1.
Connection OpenConnectionOrExit();
// The same without the exit: nothing when DISPLAY cannot be opened. A server that does not
// answer the set-up in time ends the program with `silentLine` and status 1.
std::optional<Connection> TryOpenConnection(const std::string& silentLine);
// The display Xlib would open, as DISPLAY names it.
std::string DisplayNameInUse();

// Collects the protocol errors of the requests made while it lives, instead of letting
// them reach the process-wide handler, which reports them on stderr and carries on.
class ErrorTrap {
 public:
  explicit ErrorTrap(Display* display);
  ~ErrorTrap();
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;
  // For the error handler: whether the error of request `serial` is one of ours.
  static bool Catch(unsigned long serial);

 private:
  Display* display_;
  unsigned long firstSerial_;
  int errors_ = 0;
  ErrorTrap* outer_;
};

// Errors of requests that nobody waits for. The requests made between Open and Close are
// marked by their serials, and an error that comes back for one of them, whenever Xlib
// happens to read it, is counted here instead of reaching the process-wide handler. So a
// request can be checked without a round trip: its refusal shows up a little later.
class LateErrors {
 public:
  explicit LateErrors(Display* display);
  ~LateErrors();
  LateErrors(const LateErrors&) = delete;
  LateErrors& operator=(const LateErrors&) = delete;
  void Open();
  void Close();
  // Whether an error has come back for a marked request since the last call.
  bool TakeFailure();
  // For the error handler: whether the error of request `serial` is one of ours.
  static bool Catch(Display* display, unsigned long serial);

 private:
  struct Span {
    unsigned long first, last;
  };
  Display* display_;
  std::deque<Span> unanswered_;
  unsigned long opened_ = 0;
  int failures_ = 0;
};

// Sends the requests Xlib holds back, without reading what the server sent (XFlush reads
// as well, which costs a tick two system calls more).
void SendRequests(Display* display);

// Protocol errors that no trap caught, since the process started.
int UnexpectedErrors();

// The resolution the desktop asks fonts and layouts to use: the Xft.dpi resource, else 96.
double DesktopDpi(Display* display);

// The 32-bit values of property `property` of window `w` when it has type `type` (format 32
// arrives as longs), or none: the one reader of the desktop's and the window manager's
// cardinal and window properties.
std::vector<long> Property32(const Connection& c, ::Window w, Atom property, Atom type);

// Several properties asked for at once: the requests go out together and their answers
// come back in one round trip, instead of one round trip each. A window that is gone or a
// property that is not there gives no values, and no error reaches the error handler.
class PropertyBatch {
 public:
  explicit PropertyBatch(const Connection& c);
  ~PropertyBatch();  // answers not taken are read and dropped
  PropertyBatch(const PropertyBatch&) = delete;
  PropertyBatch& operator=(const PropertyBatch&) = delete;
  // Asks for property `property` of window `w` with type `type`, at most `most` values;
  // returns its number for Take.
  std::size_t Ask(::Window w, Atom property, Atom type, long most = 4096);
  // The answer to request `i`, read as Property32 reads one (each taken at most once);
  // nothing when the window has no such property of that type and format.
  std::optional<std::vector<long>> Take(std::size_t i);

 private:
  struct Asked {
    unsigned int sequence;
    Atom type;
    bool taken;
  };
  Display* display_;
  std::vector<Asked> asked_;
};

// A design colour as a pixel value of the connection's visual, or of `visual` (TrueColor).
unsigned long PixelOf(const Connection& c, tk::Color color, const Visual* visual = nullptr);
// 0xRRGGBB of a pixel value of a TrueColor visual.
std::uint32_t RgbOfPixel(const Visual* visual, unsigned long pixel);

}  // namespace x11
