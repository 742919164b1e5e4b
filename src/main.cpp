/*
 * Answers the command-line options first and returns their status, or else installs the native
 * window system and runs the program.
 */
#include "platform/app.h"
#include "platform/command_line_answers.h"
#include "platform/native_system.h"
#include "walker/command_line.h"
#include "walker/mod_Sub.h"

int main(int argc, char** argv) {
  // Options are answered before any display is opened: they work without one.
  const command_line::Request request = command_line::Read(argc, argv);
  switch (request.action) {
    case command_line::Action::Run:
      break;
    case command_line::Action::Help:
    case command_line::Action::Version:
      tk::ShowOptionText(request.text, false);
      return 0;
    case command_line::Action::Refuse:
      tk::ShowOptionText(request.text, true);
      return command_line::kRefusedStatus;
    case command_line::Action::Stop:
      if (tk::StopOwnSanpo()) return 0;
      tk::ShowOptionText(command_line::NoneToStop(), true);
      return 1;
  }
  // Has to come before Main: System() ends the process with status 1 while no window system is
  // installed.
  tk::InstallSystem(tk::CreateNativeSystem());
  try {
    mod_Sub::Main();
  } catch (const tk::ProgramEnded& ended) {
    // Turns an end raised as an exception into the exit status; a plain return from Main gives 0.
    return ended.status;
  }
}
