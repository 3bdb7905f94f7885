// Hooks that tests put into the front end the core reports to. While any
// hook is set, a front end of hooks is installed over the one before; an
// unset hook leaves that one's answer. Setting the yield hook restarts this
// thread's yield countdown, so a count of yields starts there.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "runtime/front_end.h"
#include "runtime/yield.h"

namespace skein::test {

class THookFrontEnd : public TFrontEnd {
 public:
  std::function<void()> yield;
  std::function<TModalResult(const TMessageDlgRequest&)> ask;
  std::function<void(const std::string&, const std::string&)> warn;
  std::function<void(const std::string&)> list_warning;

  void Warn(const std::string& caption, const std::string& text) override {
    if (warn)
      warn(caption, text);
    else
      Before().Warn(caption, text);
  }
  TModalResult Ask(const TMessageDlgRequest& request) override {
    return ask ? ask(request) : Before().Ask(request);
  }
  void ListWarning(const std::string& text) override {
    if (list_warning)
      list_warning(text);
    else
      Before().ListWarning(text);
  }
  void Yield() override {
    if (yield)
      yield();
    else if (before_)
      before_->Yield();
  }

  // Installs this front end while a hook is set; puts the one before back
  // when none is.
  void Update() {
    const bool any = yield || ask || warn || list_warning;
    if (any && !installed_) {
      before_ = SetFrontEnd(this);
      installed_ = true;
    } else if (!any && installed_) {
      SetFrontEnd(before_);
      installed_ = false;
    }
  }

 private:
  TFrontEnd& Before() { return before_ ? *before_ : plain_; }

  TFrontEnd plain_;
  TFrontEnd* before_ = nullptr;
  bool installed_ = false;
};

inline THookFrontEnd& Hooks() {
  static THookFrontEnd hooks;
  return hooks;
}

// An empty function removes the hook.
inline void SetYieldHook(std::function<void()> hook) {
  Hooks().yield = std::move(hook);
  Hooks().Update();
  detail::RestartYieldCountdown();
}
inline void SetAskHook(std::function<TModalResult(const TMessageDlgRequest&)> hook) {
  Hooks().ask = std::move(hook);
  Hooks().Update();
}
inline void SetWarnHook(std::function<void(const std::string&, const std::string&)> hook) {
  Hooks().warn = std::move(hook);
  Hooks().Update();
}
inline void SetListWarningHook(std::function<void(const std::string&)> hook) {
  Hooks().list_warning = std::move(hook);
  Hooks().Update();
}

}  // namespace skein::test
