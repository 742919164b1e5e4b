#include "platform/win32/made.h"

#include <string>

#include "platform/app.h"

namespace win32 {
namespace {

struct Failure {
  bool noted = false;
  bool raised = false;  // the error box is up: what fails while it shows changes nothing
  int number = 0;
  std::string description;
};
Failure& TheFailure() {
  static Failure f;
  return f;
}

}  // namespace

void NoteFailure(int number, const char* description) {
  Failure& f = TheFailure();
  if (f.noted || f.raised) return;
  f = {true, false, number, description};
}

void RaiseNotedFailure() {
  Failure& f = TheFailure();
  if (!f.noted || f.raised) return;
  f.noted = false;
  f.raised = true;
  const int number = f.number;
  const std::string description = f.description;
  try {
    tk::RaiseError(number, description);
  } catch (...) {
    f.raised = false;  // a test's end of the program: the next program starts afresh
    throw;
  }
}

}  // namespace win32
