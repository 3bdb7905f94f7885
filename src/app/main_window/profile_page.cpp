#include "app/main_window/profile_page.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <QWidget>
#include <algorithm>

#include "app/qt_text.h"

namespace skein::app {

namespace {

constexpr size_t kMaxOrders = 12;
constexpr int kMargin = 8;
constexpr int kBarHeight = 14;
constexpr int kHistogramHeight = 56;
constexpr int kStripHeight = 18;

QString Percent(double share) {
  return QString::number(100.0 * share, 'f', 1) + " %";
}

QString Joined(const std::vector<std::string>& words, const QString& between) {
  QStringList l;
  for (const std::string& w : words) l << Q(w);
  return l.join(between);
}

}  // namespace

// The charts, painted in one pass; its height follows the profile.
class TProfileChart : public QWidget {
 public:
  explicit TProfileChart(QWidget* parent) : QWidget(parent) {
    setObjectName("ProfileChart");
    setMinimumWidth(320);
  }

  void Set(std::optional<TVariantProfile> p) {
    profile_ = std::move(p);
    setMinimumHeight(Layout(nullptr));
    update();
  }
  const std::optional<TVariantProfile>& Profile() const { return profile_; }

  QString Heading() const {
    if (!profile_) return "Select one variant in the Details page to see its profile.";
    const TVariantProfile& p = *profile_;
    return Joined(p.words, " ") + ": " + QString::number(p.occurrences) + " occurrences in " +
           QString::number(p.texts) + " texts";
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    Layout(&painter);
  }

 private:
  // Draws with `g` (none: only measures); answers the height used.
  int Layout(QPainter* g) const {
    const QFontMetrics fm = fontMetrics();
    const int line = fm.height() + 2;
    const int width = std::max(320, this->width()) - 2 * kMargin;
    int y = kMargin;
    const QColor ink = palette().color(QPalette::Text);
    const QColor bar = palette().color(QPalette::Highlight);
    auto text = [&](int x, const QString& s, bool bold = false) {
      if (!g) return;
      QFont f = font();
      f.setBold(bold);
      g->setFont(f);
      g->setPen(ink);
      g->drawText(x, y + fm.ascent(), s);
    };
    text(kMargin, Heading(), true);
    y += line;
    if (!profile_) return y + kMargin;
    const TVariantProfile& p = *profile_;
    if (p.placed != p.occurrences) {
      text(kMargin, QString::number(p.occurrences - p.placed) +
                        " occurrences whose words were not all found in the text are left out "
                        "of the orders and gaps");
      y += line;
    }

    // Orders: label, bar, figures.
    y += line / 2;
    text(kMargin, "Orders", true);
    y += line;
    const int label_w = width * 2 / 5, figures_w = fm.horizontalAdvance("0000000  100.0 %");
    const int bar_w = std::max(40, width - label_w - figures_w - 16);
    for (size_t i = 0; i < p.orders.size() && i < kMaxOrders; ++i) {
      const TProfileOrder& o = p.orders[i];
      if (g) {
        text(kMargin, fm.elidedText(Joined(o.words, " … "), Qt::ElideRight, label_w));
        g->fillRect(kMargin + label_w + 8, y + 2, static_cast<int>(bar_w * o.share), kBarHeight - 2,
                    bar);
        text(kMargin + label_w + bar_w + 16,
             QString::number(o.count).rightJustified(7) + "  " + Percent(o.share));
      }
      y += std::max(line, kBarHeight + 2);
    }
    if (p.orders.size() > kMaxOrders) {
      text(kMargin, QString::number(p.orders.size() - kMaxOrders) + " more orders");
      y += line;
    }
    text(kMargin, "most frequent order " + Percent(p.top_order_share) + ", no gap " +
                      Percent(p.adjacent_share) + " (" + QString::number(p.adjacent) + ")");
    y += line;

    // Gaps: one histogram each.
    y += line / 2;
    text(kMargin, "Gaps", true);
    y += line;
    auto histogram = [&](const QString& title, const std::vector<int64_t>& h) {
      text(kMargin, title);
      y += line;
      const int64_t most = h.empty() ? 0 : *std::max_element(h.begin(), h.end());
      const int n = static_cast<int>(h.size());
      const int cell = n > 0 ? std::clamp(width / n, 6, 28) : 28;
      if (g && most > 0)
        for (int d = 0; d < n; ++d) {
          const int64_t c = h[static_cast<size_t>(d)];
          const int hgt = static_cast<int>(kHistogramHeight * c / most);
          g->fillRect(kMargin + d * cell + 1, y + line + kHistogramHeight - hgt, cell - 2, hgt,
                      bar);
          g->setPen(ink);
          if (cell >= fm.horizontalAdvance("00")) {
            g->drawText(QRect(kMargin + d * cell, y + line + kHistogramHeight, cell, line),
                        Qt::AlignHCenter | Qt::AlignTop, QString::number(d));
            // The count above its bar.
            if (c > 0 && cell >= fm.horizontalAdvance(QString::number(c)))
              g->drawText(QRect(kMargin + d * cell, y + kHistogramHeight - hgt, cell, line),
                          Qt::AlignHCenter | Qt::AlignBottom, QString::number(c));
          }
        }
      y += kHistogramHeight + 2 * line + 4;
    };
    histogram("first word to last (running words)", p.extent);
    for (size_t k = 0; k < p.pair_gaps.size(); ++k)
      histogram(
          "words between word " + QString::number(k + 1) + " and word " + QString::number(k + 2),
          p.pair_gaps[k]);

    // Spread: a strip of the texts.
    y += line / 2;
    text(kMargin, "Spread over texts", true);
    y += line;
    text(kMargin, QString::number(p.texts) + " of " + QString::number(p.corpus_texts) +
                      " texts, holding " + Percent(p.texts_share) + " of the corpus; DP " +
                      QString::number(p.dp, 'f', 3));
    y += line;
    if (g) {
      int64_t total = 0;
      double top_rate = 0;
      for (size_t t = 0; t < p.text_words.size(); ++t) {
        total += p.text_words[t];
        if (p.text_words[t] > 0 && t < p.per_text.size())
          top_rate = std::max(top_rate, static_cast<double>(p.per_text[t]) / p.text_words[t]);
      }
      int64_t before = 0;
      g->setPen(palette().color(QPalette::Mid));
      g->drawRect(kMargin, y, width, kStripHeight);
      for (size_t t = 0; t < p.text_words.size() && total > 0; ++t) {
        const int x0 = kMargin + static_cast<int>(width * before / total);
        before += p.text_words[t];
        const int x1 = kMargin + static_cast<int>(width * before / total);
        if (t > 0) g->drawLine(x0, y, x0, y + kStripHeight);
        const int64_t c = t < p.per_text.size() ? p.per_text[t] : 0;
        if (c == 0 || p.text_words[t] == 0 || top_rate <= 0) continue;
        QColor shade = bar;
        shade.setAlphaF(0.25 + 0.75 * (static_cast<double>(c) / p.text_words[t]) / top_rate);
        g->fillRect(x0, y + 1, std::max(1, x1 - x0), kStripHeight - 1, shade);
      }
    }
    y += kStripHeight + 4;
    for (const TProfileText& t : p.top_texts) {
      text(kMargin, Q(t.name) + "  " + QString::number(t.count) + " in " +
                        QString::number(t.words) + " words, " +
                        QString::number(t.per_10000, 'f', 2) + " per 10,000");
      y += line;
    }
    return y + kMargin;
  }

  std::optional<TVariantProfile> profile_;
};

TProfilePage::TProfilePage(QWidget* parent) : QScrollArea(parent) {
  setObjectName("ProfilePage");
  chart_ = new TProfileChart(this);
  setWidget(chart_);
  setWidgetResizable(true);
  chart_->Set(std::nullopt);
}

void TProfilePage::SetProfile(TVariantProfile profile) {
  chart_->Set(std::move(profile));
}

void TProfilePage::Clear() {
  chart_->Set(std::nullopt);
}

const std::optional<TVariantProfile>& TProfilePage::Profile() const {
  return chart_->Profile();
}

QString TProfilePage::Heading() const {
  return chart_->Heading();
}

}  // namespace skein::app
