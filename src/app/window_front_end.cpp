#include "app/window_front_end.h"

#include "app/centred_message.h"
#include "app/job_runner.h"
#include "app/message_routine.h"
#include "app/qt_text.h"

namespace skein::app {

void TWindowFrontEnd::Warn(const std::string& caption, const std::string& text) {
  if (!jobs_ || !jobs_->CollectWarning(caption, text)) WarningMessage(window_, Q(text));
}

TModalResult TWindowFrontEnd::Ask(const TMessageDlgRequest& request) {
  return AskInWindow(window_, request);
}

void TWindowFrontEnd::ListWarning(const std::string& text) {
  Warn({}, text);
}

}  // namespace skein::app
