/*
 * Opens the connection before any system object exists, then moves it into the new X11System,
 * which is never built without one.
 */
#include "platform/x11/x11_entry.h"

#include "platform/x11/x11_system.h"

namespace x11 {

std::unique_ptr<tk::WindowSystem> TryCreateSystem(const std::string& silentLine) {
  std::optional<Connection> c = TryOpenConnection(silentLine);
  if (!c) return nullptr;
  return std::make_unique<X11System>(std::move(*c));
}

std::string DisplayTried() { return DisplayNameInUse(); }

}  // namespace x11
