// TFormSkein: what the window keeps between runs. The window's size and
// place (inside the available screen), then the trees panel's state
// (TTreesPanel::SaveState); all of it is written with the settings when
// the window closes.
#include <QByteArray>

#include "app/centred_message.h"
#include "app/main_window/main_window.h"
#include "app/main_window/trees_panel.h"
#include "app/qt_text.h"
#include "app/windows/on_screen.h"
#include "runtime/settings_store.h"

namespace skein::app {

void TFormSkein::RestoreWindowState() {
  const TWindowState state = GetWindowState();
  if (!state.geometry.empty() &&
      restoreGeometry(QByteArray::fromBase64(QByteArray::fromStdString(state.geometry)))) {
    // A screen that has gone, or has become smaller, leaves the window
    // inside the screen there is.
    if (!isMaximized() && !isFullScreen()) PlaceOnScreen(this, this);
  }
  trees_->RestoreState(state);
}

void TFormSkein::SaveWindowState() {
  TWindowState state = GetWindowState();
  state.geometry = saveGeometry().toBase64().toStdString();
  trees_->SaveState(state);
  SetWindowState(state);
  try {
    SaveSettings();
  } catch (const std::exception& e) {
    // The window closes all the same.
    WarningMessage(this, tr("The window's layout was not kept: %1").arg(Q(e.what())));
  }
}

}  // namespace skein::app
