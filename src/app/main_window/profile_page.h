// The "Profile" page beside Details and Notes: the profile of the one
// variant selected in the details tree (output/variant_profile.h), drawn
// with QPainter as three compact charts with their figures beside them:
// - Orders: a bar per order (at most kMaxOrders, the most frequent first)
//   with its count and share, then the share of the most frequent order and
//   of the occurrences without a gap;
// - Gaps: a histogram of the distance from the first word to the last and
//   one of the words between each two neighbours;
// - Spread over texts: the texts in corpus order as a strip, each as wide as
//   its running words and shaded by its occurrences per running word, with
//   the number of texts, their share of the corpus and DP.
// Without a profile the page says what to select.
#pragma once

#include <QScrollArea>
#include <QString>
#include <optional>

#include "output/variant_profile.h"

namespace skein::app {

class TProfileChart;

class TProfilePage : public QScrollArea {
  Q_OBJECT

 public:
  explicit TProfilePage(QWidget* parent);

  void SetProfile(TVariantProfile profile);
  void Clear();
  const std::optional<TVariantProfile>& Profile() const;
  // The heading line the page shows ("time of the: 5 occurrences in 5 texts"
  // or the hint).
  QString Heading() const;

 private:
  TProfileChart* chart_;
};

}  // namespace skein::app
