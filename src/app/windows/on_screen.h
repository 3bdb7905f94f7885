// Placing the secondary windows (concordance, lemma forms, help) inside
// the screen and letting Esc close them.
//
// ShowOnScreen(window, beside): the first time, the window is centred on
// `beside` (the main window); later it keeps the place the user gave it.
// Either way it is then shrunk to the available area of the screen that
// shows `beside` (the desktop less panels and task bars) and moved so that
// its whole frame, title bar included, lies inside that area. Then it is
// shown, raised and activated.
//
// PlaceOnScreen(window, window) only keeps a window inside its screen.
//
// CloseOnEscape(window): Esc anywhere in the window closes it.
#pragma once

class QWidget;

namespace skein::app {

void PlaceOnScreen(QWidget* window, const QWidget* beside);
void ShowOnScreen(QWidget* window, const QWidget* beside);
void CloseOnEscape(QWidget* window);

}  // namespace skein::app
