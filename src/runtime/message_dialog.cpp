#include "runtime/message_dialog.h"

#include <cstdio>
#include <mutex>

namespace skein {

namespace {

std::mutex g_mutex;
TMessageDlgRoutine g_routine;

const char* KindCaption(TMsgDlgType t) {
  switch (t) {
    case TMsgDlgType::warning:
      return "Warning";
    case TMsgDlgType::error:
      return "Error";
    case TMsgDlgType::confirmation:
      return "Confirm";
    case TMsgDlgType::information:
      break;
  }
  return "Information";
}

TModalResult DefaultRoutine(const TMessageDlgRequest& r) {
  const std::string caption = r.caption.empty() ? KindCaption(r.type) : r.caption;
  const int choices = __builtin_popcount(r.buttons & (mbOK | mbYes | mbNo | mbCancel));
  if (choices > 1)
    std::fprintf(stderr, "%s: %s [%s]\n", caption.c_str(), r.text.c_str(),
                 ModalResultName(r.unattended));
  else
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), r.text.c_str());
  std::fflush(stderr);
  return r.unattended;
}

}  // namespace

void SetMessageDlgRoutine(TMessageDlgRoutine routine) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_routine = std::move(routine);
}

TModalResult FormCentredMessageDlg(const TMessageDlgRequest& request) {
  TMessageDlgRoutine routine;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    routine = g_routine;
  }
  return routine ? routine(request) : DefaultRoutine(request);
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
