#include "output/variant_profile.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "index/index_handler.h"
#include "index/index_streams.h"
#include "output/concord_handover.h"
#include "runtime/errors.h"
#include "runtime/yield.h"
#include "skein/cluster_details.h"
#include "skein/details_tree.h"
#include "skein/session.h"
#include "skein/skein_holder.h"

namespace skein {

namespace {

// The tokens from `lo` to `hi` (both within the index), word numbers without
// markers.
class TTokenWindow {
 public:
  TTokenWindow(TTokenFileStream& tokens, int32_t lo, int32_t hi) : lo_(lo) {
    recs_.resize(static_cast<size_t>(std::max(0, hi - lo + 1)));
    for (int32_t i = lo; i <= hi; ++i) tokens.ReadTokenRecWithoutMarkers(i, recs_[At(i)]);
  }
  uint32_t Word(int32_t i) const { return recs_[At(i)].WordNumber(); }
  int32_t Text(int32_t i) const { return recs_[At(i)].file_number; }

 private:
  size_t At(int32_t i) const { return static_cast<size_t>(i - lo_); }
  int32_t lo_;
  std::vector<TTokensFileRec> recs_;
};

// The places of the words of record `r` (see the header), by place; empty
// when a word is not found. `text` receives the text of p0.
std::vector<TPlacedWord> PlaceOccurrence(TTokenFileStream& tokens, int32_t n_tokens,
                                         const TWordPlaceAndWheresRec& r, int32_t span,
                                         int32_t& text) {
  const int32_t p0 = r.place_in_main_index;
  span = std::max(span, 0);
  const int32_t lo = std::max(0, p0 - span);
  const int32_t hi = std::min(n_tokens - 1, p0 + span);
  text = 0;
  if (p0 < 0 || p0 >= n_tokens) return {};
  TTokenWindow w(tokens, lo, hi);
  text = w.Text(p0);
  std::vector<TPlacedWord> out;
  int32_t first = p0, last = p0;
  for (int32_t v : r.PairedWords.Values()) {
    const uint32_t q = static_cast<uint32_t>(v);
    int32_t at = -1;
    for (int32_t i = p0; i <= hi && at < 0; ++i)
      if (w.Text(i) == text && w.Word(i) == q) at = i;
    if (at < 0) return {};
    out.push_back({at, q});
    first = std::min(first, at);
    last = std::max(last, at);
  }
  int32_t best = -1, best_extent = 0;
  for (int32_t i = lo; i <= hi; ++i) {
    if (w.Text(i) != text || w.Word(i) != r.wordnumber) continue;
    const int32_t extent = std::max(last, i) - std::min(first, i);
    if (best < 0 || extent < best_extent) {
      best = i;
      best_extent = extent;
    }
  }
  if (best < 0) return {};
  out.push_back({best, r.wordnumber});
  std::sort(out.begin(), out.end(),
            [](const TPlacedWord& a, const TPlacedWord& b) { return a.place < b.place; });
  return out;
}

void Count(std::vector<int64_t>& histogram, int32_t at) {
  if (at < 0) return;
  if (histogram.size() <= static_cast<size_t>(at)) histogram.resize(static_cast<size_t>(at) + 1);
  ++histogram[static_cast<size_t>(at)];
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

double Share(int64_t part, int64_t whole) {
  return whole > 0 ? static_cast<double>(part) / static_cast<double>(whole) : 0.0;
}

}  // namespace

std::vector<TOccurrencePlaces> PlaceOccurrences(
    T_WholeSkeinHolder& holder, int32_t span,
    const std::vector<TStrAndClusterDetailsHolder*>& variants, bool& stopped) {
  stopped = false;
  TIndexHandler* ih = holder.IndexHandler.get();
  TTokenFileStream* tokens = ih ? ih->TokenStream() : nullptr;
  if (!tokens) throw EMorvane("no index loaded");
  const int32_t n_tokens = ih->TokenEntries();
  std::vector<TOccurrencePlaces> out;
  std::set<std::vector<int32_t>> seen;
  int64_t n = 0;
  for (TStrAndClusterDetailsHolder* v : variants) {
    TClusterDetailsAtList* occurrences = v ? v->data.data_list.get() : nullptr;
    if (!occurrences) continue;
    for (int32_t j = 0; j < occurrences->Count(); ++j) {
      if ((n++ & 255) == 0) {
        MyYieldProcess();
        if (StopRequested()) {
          stopped = true;
          return out;
        }
      }
      const TWordPlaceAndWheresRec r = occurrences->GetWordPlaceAndWheresRec(j);
      TOccurrencePlaces o;
      o.start = r.place_in_main_index;
      o.words = PlaceOccurrence(*tokens, n_tokens, r, span, o.text);
      if (!o.words.empty()) {
        std::vector<int32_t> key;
        for (const TPlacedWord& w : o.words) key.push_back(w.place);
        if (!seen.insert(std::move(key)).second) continue;
      }
      out.push_back(std::move(o));
    }
  }
  return out;
}

TVariantProfile ProfileOfPlaces(T_WholeSkeinHolder& holder, std::vector<std::string> words,
                                const std::vector<TOccurrencePlaces>& places, size_t top_texts) {
  TVariantProfile p;
  p.words = std::move(words);
  TIndexHandler* ih = holder.IndexHandler.get();
  if (!ih) throw EMorvane("no index loaded");
  const TMVStatsList* stats = ih->Stats();
  const size_t n_texts = stats ? stats->texts.size() : 0;
  std::vector<int64_t> per_text(n_texts, 0);
  std::map<std::vector<uint32_t>, int64_t> orders;

  for (const TOccurrencePlaces& o : places) {
    ++p.occurrences;
    if (o.text >= 1 && static_cast<size_t>(o.text) <= n_texts)
      ++per_text[static_cast<size_t>(o.text - 1)];
    const std::vector<TPlacedWord>& placed = o.words;
    if (placed.empty()) continue;
    ++p.placed;
    std::vector<uint32_t> order;
    for (const TPlacedWord& w : placed) order.push_back(w.word);
    ++orders[order];
    const int32_t extent = placed.back().place - placed.front().place;
    if (extent == static_cast<int32_t>(placed.size()) - 1) ++p.adjacent;
    Count(p.extent, extent);
    if (p.pair_gaps.size() < placed.size() - 1) p.pair_gaps.resize(placed.size() - 1);
    for (size_t k = 0; k + 1 < placed.size(); ++k)
      Count(p.pair_gaps[k], placed[k + 1].place - placed[k].place - 1);
  }

  // Orders.
  for (const auto& [order, count] : orders) {
    TProfileOrder o;
    for (uint32_t w : order)
      o.words.push_back(TIndexHandler::WidestringFromPointer(ih->WordFromWordType(w)));
    o.count = count;
    o.share = Share(count, p.placed);
    p.orders.push_back(std::move(o));
  }
  std::stable_sort(p.orders.begin(), p.orders.end(),
                   [](const TProfileOrder& a, const TProfileOrder& b) {
                     if (a.count != b.count) return a.count > b.count;
                     return a.words < b.words;
                   });
  p.top_order_share = p.orders.empty() ? 0.0 : p.orders.front().share;
  p.adjacent_share = Share(p.adjacent, p.placed);

  // Spread over texts.
  int64_t corpus_words = 0, held_words = 0;
  for (size_t t = 0; t < n_texts; ++t) {
    const int64_t size = std::max(0, stats->texts[t].running_words);
    corpus_words += size;
    if (per_text[t] > 0) {
      ++p.texts;
      held_words += size;
    }
  }
  p.corpus_texts = static_cast<int32_t>(n_texts);
  for (size_t t = 0; t < n_texts; ++t)
    p.text_words.push_back(std::max(0, stats->texts[t].running_words));
  p.texts_share = Share(held_words, corpus_words);
  int64_t counted = 0;
  for (int64_t c : per_text) counted += c;
  if (counted > 0 && corpus_words > 0) {
    double sum = 0;
    for (size_t t = 0; t < n_texts; ++t)
      sum += std::fabs(Share(std::max(0, stats->texts[t].running_words), corpus_words) -
                       Share(per_text[t], counted));
    p.dp = 0.5 * sum;
  }
  std::vector<TProfileText> texts;
  for (size_t t = 0; t < n_texts; ++t) {
    if (per_text[t] == 0) continue;
    TProfileText x;
    x.text = static_cast<int32_t>(t);
    x.name = BaseName(stats->texts[t].filename);
    x.count = per_text[t];
    x.words = std::max(0, stats->texts[t].running_words);
    x.per_10000 =
        x.words > 0 ? 10000.0 * static_cast<double>(x.count) / static_cast<double>(x.words) : 0.0;
    texts.push_back(std::move(x));
  }
  std::stable_sort(texts.begin(), texts.end(), [](const TProfileText& a, const TProfileText& b) {
    if (a.per_10000 != b.per_10000) return a.per_10000 > b.per_10000;
    return a.count > b.count;
  });
  if (texts.size() > top_texts) texts.resize(top_texts);
  p.top_texts = std::move(texts);
  p.per_text = std::move(per_text);
  return p;
}

TVariantProfile ProfileOfVariants(T_WholeSkeinHolder& holder, int32_t span,
                                  const std::vector<TStrAndClusterDetailsHolder*>& variants,
                                  size_t top_texts) {
  std::vector<std::string> words;
  for (TStrAndClusterDetailsHolder* v : variants)
    if (v && v->data.Occurrences() > 0) {
      words = v->data.data_list->Clusters();
      break;
    }
  bool stopped = false;
  const std::vector<TOccurrencePlaces> places = PlaceOccurrences(holder, span, variants, stopped);
  TVariantProfile p = ProfileOfPlaces(holder, std::move(words), places, top_texts);
  p.stopped = stopped;
  return p;
}

TVariantProfile ProfileOfRows(TSkeinSession& session, const TDetailsTree& tree,
                              const std::vector<int32_t>& selected, size_t top_texts) {
  T_WholeSkeinHolder& holder = session.Holder();
  std::vector<TStrAndClusterDetailsHolder*> variants;
  if (!selected.empty() && tree.Count() > 0)
    for (int32_t row : tree.SelectionSet(selected))
      if (TStrAndClusterDetailsHolder* v = VariantOfRow(holder, tree, row)) variants.push_back(v);
  return ProfileOfVariants(holder, session.BuildRelations().span(), variants, top_texts);
}

std::vector<TStrAndClusterDetailsHolder*> VariantsOfWords(TSkeinSession& session,
                                                          const std::vector<std::string>& words) {
  std::vector<std::string> want = words;
  std::sort(want.begin(), want.end());
  std::vector<TStrAndClusterDetailsHolder*> out;
  const TStrAndClusterDetailsList& details = session.Details();
  for (int32_t i = 0; i < details.Count(); ++i) {
    TStrAndClusterDetailsHolder& v = details.Item(i);
    if (v.data.Occurrences() == 0) continue;
    if (v.data.words_at >= 0 && static_cast<size_t>(v.data.words_count) != want.size()) continue;
    std::vector<std::string> have = v.data.data_list->Clusters();
    std::sort(have.begin(), have.end());
    if (have == want) out.push_back(&v);
  }
  return out;
}

}  // namespace skein
