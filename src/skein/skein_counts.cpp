#include "skein/skein_counts.h"

#include <algorithm>

#include "index/index_handler.h"
#include "index/index_streams.h"
#include "runtime/errors.h"
#include "runtime/progress.h"
#include "runtime/text.h"
#include "runtime/yield.h"
#include "skein/base_pairs_store.h"
#include "skein/skein_holder.h"
#include "skein/skein_record_reader.h"
#include "skein/word_sequences.h"

namespace skein {

namespace {

// Where the skein records begin: the first reference link (the references
// write it for the first record's base word); -1 when there are no links.
int64_t RecordsStart(T_WholeSkeinHolder& h) {
  TPlaceInBPIIdexFileStream& sk = *h.base_pairs_index->indexSKfile;
  sk.Flush();
  const int64_t first_link = kSlotsStart + 16 * static_cast<int64_t>(h.IndexSKfileNWords());
  TPlaceInBPI link;
  if (sk.ReadAt(first_link, &link, 16) != 16) return -1;
  return link.details_at;
}

// The words of the index met in the records: their texts, lower-case texts.
class TWordTexts {
 public:
  explicit TWordTexts(TIndexHandler& ih) : ih_(ih) {
    const size_t n = static_cast<size_t>(std::max(0, ih.overall_index_types));
    text_.resize(n);
    lower_.resize(n);
    met_.assign(n, 0);
  }
  const std::string& Text(uint32_t w) {
    Meet(w);
    return text_[w];
  }
  const std::string& Lower(uint32_t w) {
    Meet(w);
    return lower_[w];
  }

 private:
  void Meet(uint32_t w) {
    if (w >= met_.size()) throw EMorvane("GetACluster");
    if (met_[w]) return;
    if (const std::string* s = ih_.WordFromWordType(w)) {
      text_[w] = *s;
    } else {  // a word that was not loaded is read from ".types"
      TIndexTypeRec scratch;
      ih_.TypeStream()->ReadTypeRecInto(w, scratch);
      if (scratch.word_type_num != w) throw EMorvane("GetACluster");
      text_[w] = scratch.w;
    }
    lower_[w] = LowerCase(text_[w]);
    met_[w] = 1;
  }

  TIndexHandler& ih_;
  std::vector<std::string> text_, lower_;
  std::vector<uint8_t> met_;
};

}  // namespace

TSkeinCounts CountSkeins(T_WholeSkeinHolder& h, const std::vector<uint8_t>& part_of_text) {
  TSkeinCounts out;
  if (!h.IndexHandler) return out;
  TIndexHandler& ih = *h.IndexHandler;
  h.OpenStore();
  TBasePairsIndex& store = *h.base_pairs_index;
  store.Flush();
  const int64_t end = store.Size() - kEndMarkSize;
  const int64_t start = RecordsStart(h);
  TProgressClass& progress = Progress();

  // Every record once, in file order: the sorted word numbers of each
  // record make its sequence; each sequence has a count per part.
  TWordSequences sequences;
  std::vector<std::array<int64_t, 2>> counts;
  if (start >= 0) {
    if (start < kHeaderSize || start > end) throw EMorvane("GetACluster");
    TTokenFileStream* tokens = ih.TokenStream();
    if (!part_of_text.empty() && !tokens) throw EMorvane("GetACluster");
    sequences.Reserve(0, 0, size_t{1} << 16);
    TSkeinRecordReader reader(store, start, end);
    std::vector<uint32_t> w;
    int64_t records = 0;
    while (!reader.AtEnd()) {
      MyYieldProcess();
      if (StopRequested()) {
        out.stopped = true;
        return out;
      }
      TSkeinRecordView r;
      if (reader.Next(r) != TSkeinRecordFault::none) throw EMorvane("GetACluster");
      w.resize(static_cast<size_t>(r.count) + 1);
      w[0] = r.word;
      for (int32_t k = 0; k < r.count; ++k) w[static_cast<size_t>(k) + 1] = r.Word(k);
      std::sort(w.begin(), w.end());
      size_t part = 0;
      if (!part_of_text.empty()) {
        TTokensFileRec buf;
        const TTokensFileRec* t = tokens->Window(r.place, 1, &buf);
        if (!t || t->file_number < 1 || static_cast<size_t>(t->file_number) >= part_of_text.size())
          throw EMorvane("GetACluster");
        part = part_of_text[static_cast<size_t>(t->file_number)] ? 1 : 0;
      }
      const uint64_t hash = TWordSequences::Hash(w.data(), w.size());
      int32_t s = sequences.Find(w.data(), w.size(), hash);
      if (s < 0) {
        s = static_cast<int32_t>(sequences.Add(w.data(), w.size(), hash));
        counts.push_back({0, 0});
      }
      ++counts[static_cast<size_t>(s)][part];
      ++out.records[part];
      if (++records % 65536 == 0)
        progress.OverallPercent(static_cast<int32_t>((reader.Position() - start) * 80 /
                                                     std::max<int64_t>(1, end - start)));
    }
    sequences.DropTable();
  }

  // Each sequence's words in the order of their lower-case texts make its
  // key and its text.
  TWordTexts texts(ih);
  out.skeins.reserve(counts.size());
  std::vector<uint32_t> order;
  for (size_t s = 0; s < counts.size(); ++s) {
    MyYieldProcess();
    const uint32_t* words = sequences.Words(static_cast<uint32_t>(s));
    order.assign(words, words + sequences.Length(static_cast<uint32_t>(s)));
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
      const int c = texts.Lower(a).compare(texts.Lower(b));
      return c != 0 ? c < 0 : texts.Text(a) < texts.Text(b);
    });
    TSkeinCount c;
    for (size_t k = 0; k < order.size(); ++k) {
      if (k) {
        c.key += ' ';
        c.text += ' ';
      }
      c.key += texts.Lower(order[k]);
      c.text += texts.Text(order[k]);
    }
    if (c.key == c.text) c.key.clear();
    c.count = counts[s];
    out.skeins.push_back(std::move(c));
  }
  std::stable_sort(out.skeins.begin(), out.skeins.end(),
                   [](const TSkeinCount& a, const TSkeinCount& b) { return a.Key() < b.Key(); });
  // Equal keys are one skein: the first (in record order) keeps its text.
  size_t kept = 0;
  for (size_t i = 0; i < out.skeins.size(); ++i) {
    if (kept > 0 && out.skeins[kept - 1].Key() == out.skeins[i].Key()) {
      out.skeins[kept - 1].count[0] += out.skeins[i].count[0];
      out.skeins[kept - 1].count[1] += out.skeins[i].count[1];
      continue;
    }
    if (kept != i) out.skeins[kept] = std::move(out.skeins[i]);
    ++kept;
  }
  out.skeins.resize(kept);
  progress.OverallPercent(100);
  return out;
}

}  // namespace skein
