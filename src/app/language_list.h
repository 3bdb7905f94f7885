// The languages a user chooses from, by name, for the text settings and the
// index maker; never by a Windows language number.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

class QComboBox;

namespace skein::app {

struct TLanguageChoice {
  QString name;   // "English (United Kingdom)"
  uint32_t lcid;  // what the records store
};

std::vector<TLanguageChoice> LanguageChoices();

// Fills a combo box with the languages (each item's data the LCID) and
// selects `current` (added under its own name when it is not offered).
void FillLanguageCombo(QComboBox* combo, uint32_t current);
uint32_t SelectedLanguage(const QComboBox* combo);

}  // namespace skein::app
