#include "app/windows/loaded_list_view.h"

#include "app/qt_text.h"
#include "app/windows/message_dialogue.h"
#include "runtime/settings_store.h"

namespace skein::app {

int32_t ShowLoadedList(TWMessageDialogue& dialogue, const TLoadedListDisplay& list) {
  if (list.count <= 0) return list.count;
  textsett_rec32 ts;
  GetTextSettings(ts);
  dialogue.SetListFontName(Q(ts.display_font()).left(100));
  dialogue.setUpdatesEnabled(false);
  dialogue.SetParams(list.help_context, true, Q(list.caption), false);
  for (const std::string& line : list.lines) dialogue.AddToListbox(Q(line));
  dialogue.setUpdatesEnabled(true);
  dialogue.setWindowModality(Qt::ApplicationModal);
  dialogue.show();
  dialogue.raise();
  dialogue.activateWindow();
  return list.count;
}

}  // namespace skein::app
