// The centred message dialog of the runtime: a message with a kind, a set of
// buttons and a help topic, answered by the button pressed.
//
// The installed front end shows it (runtime/front_end.h, TFrontEnd::Ask): the
// desktop program as a box centred on its main window (hiding messages whose
// reminder the user switched off); the command writes "caption: text
// [answer]" to stderr and answers the request's `unattended` button, as
// nobody can be asked.
#pragma once

#include <cstdint>
#include <string>

namespace skein {

enum class TMsgDlgType : uint8_t { information, warning, error, confirmation };

// Buttons, combined as bits.
enum : uint8_t {
  mbOK = 1,
  mbYes = 2,
  mbNo = 4,
  mbCancel = 8,
  mbHelp = 16,
};
using TMsgDlgButtons = uint8_t;

enum class TModalResult : uint8_t { ok, yes, no, cancel };

struct TMessageDlgRequest {
  TMsgDlgType type = TMsgDlgType::information;
  std::string text;
  std::string caption;  // empty: the front end's caption for the kind
  TMsgDlgButtons buttons = mbOK;
  int32_t help_topic = 0;   // 0: no help topic
  std::string reminder_id;  // non-empty: the user may switch the message off
  // The answer when nobody is asked (the command, or a message the
  // user switched off); one of the buttons.
  TModalResult unattended = TModalResult::ok;
};

// Shows the message through the installed front end; answers the button.
TModalResult FormCentredMessageDlg(const TMessageDlgRequest& request);

// "OK", "Yes", "No", "Cancel".
const char* ModalResultName(TModalResult r);

}  // namespace skein
