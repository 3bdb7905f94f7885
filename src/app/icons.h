// The program's icons, drawn with QPainter so that they are sharp at every
// size and need no image files.
#pragma once

#include <QIcon>

namespace skein::app {

enum class TIcon {
  program,      // a skein of three loops
  stop,         // red octagon
  skein,        // the Skein button
  concordance,  // lines of text with a marked word
  filter,       // funnel
  clear,        // funnel struck through
  show,         // a tree of rows
  help,         // question mark
  build1,       // a "1" badge
  build2,       // a "2" badge
  index,        // pages with a list
};

QIcon DrawnIcon(TIcon which);

}  // namespace skein::app
