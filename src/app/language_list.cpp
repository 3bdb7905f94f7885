#include "app/language_list.h"

#include <QComboBox>

#include "app/qt_text.h"
#include "runtime/settings_store.h"
#include "runtime/text.h"

namespace skein::app {

std::vector<TLanguageChoice> LanguageChoices() {
  // The language of the settings: the core's list of offered languages
  // takes its place once the core has one.
  textsett_rec32 ts;
  GetTextSettings(ts);
  return {{Q(ts.language_name().empty() ? LCIDToLocaleName(ts.lcid()) : ts.language_name()),
           ts.lcid()}};
}

void FillLanguageCombo(QComboBox* combo, uint32_t current) {
  combo->clear();
  int selected = -1;
  for (const TLanguageChoice& l : LanguageChoices()) {
    if (l.lcid == current && selected < 0) selected = combo->count();
    combo->addItem(l.name, QVariant::fromValue<uint>(l.lcid));
  }
  if (selected < 0) {
    combo->addItem(Q(LCIDToLocaleName(current)), QVariant::fromValue<uint>(current));
    selected = combo->count() - 1;
  }
  combo->setCurrentIndex(selected);
}

uint32_t SelectedLanguage(const QComboBox* combo) {
  return combo->currentData().toUInt();
}

}  // namespace skein::app
