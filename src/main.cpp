#include "platform/app.h"
#include "platform/native_system.h"
#include "walker/mod_Sub.h"

int main() {
  tk::InstallSystem(tk::CreateNativeSystem());
  try {
    mod_Sub::Main();
  } catch (const tk::ProgramEnded& ended) {
    return ended.status;
  }
}
