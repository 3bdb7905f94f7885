// A holder on a tiny index whose skein files are written by hand: the skein
// records given, one word slot per word they name (plus any extra words), in
// word-number order, and each word's chain of reference links in record
// order. The store is left open and MainWords lists every slot with a
// reference, so that edge cases (and damage) can be placed exactly.
#pragma once

#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "holder_fixture.h"
#include "skein/base_pairs_store.h"
#include "skein/main_words.h"
#include "skein/skein_holder.h"

namespace skein::test {

struct SkeinRecordSpec {
  std::string base;
  int32_t place = 0;  // token index where the skein starts
  std::vector<std::string> paired;
};

class SkeinFiles {
 public:
  SkeinFiles(const std::string& corpus, const std::vector<SkeinRecordSpec>& recs,
             const std::vector<std::string>& extra_slot_words = {}) {
    base_ = iso_.dir() / "c";
    num_ = WriteTinyIndex(base_, Tokens(corpus));
    h_ = MakeHolder(base_ + ".tokens");
    if (!h_->IndexHandler->LoadedTheFiles()) throw std::runtime_error("tiny index not loaded");
    WriteBasePairs(recs);
    WriteIndexSk(recs, extra_slot_words);
    h_->OpenStore();
    h_->MainWords = std::make_unique<TSkeinBaseWordRecList>();
    for (size_t i = 0; i < slot_words_.size(); ++i) {
      uint32_t w = slot_words_[i];
      if (count_[w] == 0) continue;
      main_index_[w] = h_->MainWords->Count();
      h_->MainWords->Add({{h_->WordFromWordnumber(w), {w, count_[w]}}, static_cast<int32_t>(i)});
    }
  }

  T_WholeSkeinHolder& holder() { return *h_; }
  const TempDir& dir() const { return iso_.dir(); }
  uint32_t Num(const std::string& word) const { return num_.at(word); }
  // The word's index in MainWords.
  int32_t Main(const std::string& word) const { return main_index_.at(Num(word)); }
  // The slot index of the word.
  int32_t Slot(const std::string& word) const {
    for (size_t i = 0; i < slot_words_.size(); ++i)
      if (slot_words_[i] == Num(word)) return static_cast<int32_t>(i);
    throw std::runtime_error("no slot for " + word);
  }
  int64_t RecordOffset(size_t k) const { return offsets_.at(k); }
  // Offset in ".base_index_sk" of the k-th link of the word's chain.
  int64_t LinkPos(const std::string& word, size_t k) const { return links_of_.at(Num(word)).at(k); }

  // Overwrites 8 bytes of a file of the open store.
  void PatchSk(int64_t pos, int64_t value) {
    Patch(*h_->base_pairs_index->indexSKfile, pos, value);
  }
  void PatchPairs(int64_t pos, int32_t value) { Patch(*h_->base_pairs_index, pos, value); }

 private:
  template <typename T>
  static void Patch(TStream& s, int64_t pos, T value) {
    s.Seek(pos);
    s.WriteValue(value);
    s.Flush();
  }

  void WriteBasePairs(const std::vector<SkeinRecordSpec>& recs) {
    TBasePairsIndex s(nullptr, h_->BasePairsFilename(), fmCreate);
    s.SeekEnd();
    for (const auto& r : recs) {
      offsets_.push_back(s.Position());
      TPlaceAndLongintList rec;
      rec.data.wordnumber = Num(r.base);
      rec.data.place_in_main_index = r.place;
      for (const auto& p : r.paired) rec.data.PairedWords.AddOne(static_cast<int32_t>(Num(p)));
      if (!rec.SaveToStream(s)) throw std::runtime_error("record not written");
    }
    std::string mark(kEndMarkSize, '\xFF');
    s.WriteBuffer(mark.data(), kEndMarkSize);
    s.Commit();
  }

  void WriteIndexSk(const std::vector<SkeinRecordSpec>& recs,
                    const std::vector<std::string>& extra) {
    std::set<uint32_t> words;
    for (const auto& r : recs) {
      words.insert(Num(r.base));
      for (const auto& p : r.paired) words.insert(Num(p));
    }
    for (const auto& e : extra) words.insert(Num(e));
    slot_words_.assign(words.begin(), words.end());
    const int64_t W = static_cast<int64_t>(slot_words_.size());
    const int64_t links_start = kSlotsStart + 16 * W;
    std::vector<TPlaceInBPI> links;
    for (size_t k = 0; k < recs.size(); ++k) {
      std::vector<uint32_t> in_record{Num(recs[k].base)};
      for (const auto& p : recs[k].paired) in_record.push_back(Num(p));
      for (uint32_t w : in_record) {
        int64_t pos = links_start + 16 * static_cast<int64_t>(links.size());
        auto& chain = links_of_[w];
        if (!chain.empty())
          links[static_cast<size_t>((chain.back() - links_start) / 16)].next = pos;
        chain.push_back(pos);
        ++count_[w];
        links.push_back({offsets_[k], NONE});
      }
    }
    TFileStream f(BaseIndexSkName(h_->BasePairsFilename()), fmCreate);
    std::vector<uint8_t> zero(kWordCountPos, 0);
    f.WriteBuffer(zero.data(), kWordCountPos);
    f.WriteValue<int32_t>(static_cast<int32_t>(W));
    for (uint32_t w : slot_words_) {
      TWordFreqStartRec slot{w, count_[w], links_of_[w].empty() ? NONE : links_of_[w].front()};
      f.WriteValue(slot);
    }
    for (const auto& l : links) f.WriteValue(l);
    f.Commit();
  }

  IsolatedSettings iso_;
  std::string base_;
  std::map<std::string, uint32_t> num_;
  std::unique_ptr<T_WholeSkeinHolder> h_;
  std::vector<int64_t> offsets_;
  std::vector<uint32_t> slot_words_;
  std::map<uint32_t, int32_t> count_;
  std::map<uint32_t, std::vector<int64_t>> links_of_;
  std::map<uint32_t, int32_t> main_index_;
};

}  // namespace skein::test
