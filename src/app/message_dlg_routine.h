// The runtime's centred message dialog (runtime/message_dialog.h) in the
// desktop program: the box of centred_message.h, centred on the main window.
//
// The core may ask from a job's worker thread (the hand-over's check of the
// source texts): the box is then shown on the GUI thread and the worker
// waits for the answer. While it waits it watches its job's stop level: at
// level 2 or more (the window closing) it stops waiting and answers the
// request's unattended button, so that a closing window never waits for a
// worker that waits for it.
#pragma once

#include <QMessageBox>

#include "runtime/message_dialog.h"

class QWidget;

namespace skein::app {

// Installs the routine; the boxes are centred on `owner`.
void InstallMessageDlgRoutine(QWidget* owner);
// Restores the runtime's default routine.
void RemoveMessageDlgRoutine();

// The box for one request, on the GUI thread; answers the button pressed.
TModalResult ShowMessageDlg(QWidget* owner, const TMessageDlgRequest& request);

}  // namespace skein::app
