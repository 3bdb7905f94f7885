#include "runtime/message_dialog.h"

#include "runtime/front_end.h"

namespace skein {

TModalResult FormCentredMessageDlg(const TMessageDlgRequest& request) {
  return FrontEnd().Ask(request);
}

const char* ModalResultName(TModalResult r) {
  switch (r) {
    case TModalResult::yes:
      return "Yes";
    case TModalResult::no:
      return "No";
    case TModalResult::cancel:
      return "Cancel";
    case TModalResult::ok:
      break;
  }
  return "OK";
}

}  // namespace skein
