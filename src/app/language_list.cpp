#include "app/language_list.h"

#include <QComboBox>

#include "app/qt_text.h"
#include "runtime/languages.h"

namespace skein::app {

std::vector<TLanguageChoice> LanguageChoices() {
  std::vector<TLanguageChoice> out;
  for (const TLanguage& l : OfferedLanguages()) out.push_back({Q(l.name), l.lcid});
  return out;
}

void FillLanguageCombo(QComboBox* combo, uint32_t current) {
  combo->clear();
  int selected = -1;
  for (const TLanguageChoice& l : LanguageChoices()) {
    if (l.lcid == current && selected < 0) selected = combo->count();
    combo->addItem(l.name, QVariant::fromValue<uint>(l.lcid));
  }
  if (selected < 0) {
    // A language of the settings that is not offered keeps its place.
    const std::string name = LCIDToLanguageName(current);
    combo->addItem(name.empty() ? QObject::tr("language %1").arg(current) : Q(name),
                   QVariant::fromValue<uint>(current));
    selected = combo->count() - 1;
  }
  combo->setCurrentIndex(selected);
}

uint32_t SelectedLanguage(const QComboBox* combo) {
  return combo->currentData().toUInt();
}

}  // namespace skein::app
