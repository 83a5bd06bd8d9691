/*
 * Routes every message box and fatal error through two replaceable function pointers, one that
 * shows a message and one that ends the program. Until BindMessageSeam replaces them, messages
 * print to standard error and ending calls std::exit. ShowError formats the text for a code, shows
 * it and then ends the program.
 */
#include "app/report.h"

#include <cstdio>
#include <cstdlib>

#include "app/appstate.h"

namespace {

// Portable builds (tarvacli, native tests) have no message boxes.
int StderrMessage(void*, const char* text, const char* caption, unsigned flags) {
  std::fprintf(stderr, "%s%s%s\n", caption ? caption : "", caption ? ": " : "", text);
  // The low four bits hold the button kind; yes/no boxes are answered Yes, and all others OK.
  switch (flags & 0xF) {
    case RPT_YESNO:
    case RPT_YESNOCANCEL:
      return RPT_IDYES;
    default:
      return RPT_IDOK;
  }
}

void ExitNow(int code) { std::exit(code); }

MessageFn showFn = StderrMessage;
EndProgramFn endFn = ExitNow;

}  // namespace

void BindMessageSeam(MessageFn show, EndProgramFn end) {
  if (show) showFn = show;
  if (end) endFn = end;
}

int ShowMessage(void* owner, const char* text, const char* caption, unsigned flags) {
  return showFn(owner, text ? text : "", caption, flags);
}

void FormatErrorText(int code, const char* text, char* out, unsigned outSize) {
  // snprintf truncates to outSize and terminates, so only a zero size needs guarding.
  if (!outSize) return;
  switch (code) {
    case ERR_OPEN_FILE:
      std::snprintf(out, outSize, "Unable to open the file:\n %s", text ? text : "");
      break;
    case ERR_REGISTER_CLASS:
      std::snprintf(out, outSize, "Error while registering the window program");
      break;
    default:
      std::snprintf(out, outSize, "%s", text ? text : "");
      break;
  }
}

void ShowError(int code, const char* text) {
  char message[APP_PATH_SIZE];
  FormatErrorText(code, text, message, sizeof message);
  ShowMessage(mainWindow, message, "Program terminated", RPT_OK | RPT_ICONSTOP);
  endFn(1);
  std::exit(1);  // a binding that returns must not let the caller go on
}
