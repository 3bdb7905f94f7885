// The runtime's centred message dialog (runtime/message_dialog.h) shown by
// the window: a request becomes a centred message box on the main window
// (centred_message.h), with its Help button, its "don't show again" box and
// its unattended answer for a message the user switched off.
//
// A request made on a job's thread is shown on the GUI thread while the job
// waits for the answer; when the job's stop level reaches 2 or more (Stop
// pressed twice, or the window closing) it stops waiting and takes the
// unattended answer, so a job never waits on a box that will not come.
#pragma once

#include <QPointer>
#include <QWidget>

#include "runtime/message_dialog.h"

namespace skein::app {

// Shows `request` centred on `window` (null or gone: on the screen) and
// answers the button pressed; from any thread, as above.
TModalResult AskInWindow(const QPointer<QWidget>& window, const TMessageDlgRequest& request);

// A request in the window's terms, and an answer back (tests).
struct TMessageRequest;
TMessageRequest ToWindowRequest(const TMessageDlgRequest& request);

}  // namespace skein::app
