// Building the base pairs: the association pass writes every pair it reports
// to ".base_pairs" and ".base_index"; the files are then closed off with the
// two sentinels and the notes, also when the user stopped the pass. The
// notes end with the build record (skein/build_record.h), which says whether
// the pass ran to its end; the entry count in the header is written last.
#include <algorithm>
#include <cstring>

#include "index/index_identity.h"
#include "index/pair_rec.h"
#include "runtime/messages.h"
#include "runtime/progress.h"
#include "runtime/yield.h"
#include "skein/build_record.h"
#include "skein/skein_holder.h"

namespace skein {

bool T_WholeSkeinHolder::StartBuildingIndexPairs(const TMutual_info_settings32& relations) {
  StartTiming();
  TPairBuildRecord record;
  record.index_id = IndexIdentity(IndexHandler->TokenOrderFilename);
  base_pairs_index = std::make_unique<TBasePairsIndex>(this, fBasePairsFilename, fmCreate);
  try {
    TIndexHandler& h = *IndexHandler;
    h.IndexSettings.set_process_all(true);
    TMutual_info_settings32 rel = relations;
    rel.set_omit_same_word(true);
    rel.set_omit_numbers(true);
    h.IndexSettings.set_relations(rel);
    h.TokenIndexTree.MI_store_all_positions = true;
    min_texts_ = rel.min_texts();
    partner_freqs_.assign(static_cast<size_t>(h.TypeIndexTree.Capacity()), -1);
    for (size_t w = 0; w < partner_freqs_.size(); ++w)
      if (const TIndexTypeRec* r = h.PointerFromWordType(static_cast<uint32_t>(w)))
        partner_freqs_[w] = r->freq;

    h.ComputeMIAssociation([this](void* sender, uint32_t base, int32_t freq, TPairRec& info) {
      MIPairAddToSavedStore(sender, base, freq, info);
    });

    TBasePairsIndex& store = *base_pairs_index;
    TBPIndexFileStream& bi = *store.indexfile;
    bi.SetSize(bi.Position());
    TThreeIntRec sentinel;
    sentinel.TypeRecs = {kSentinelWord, kSentinelWord};
    sentinel.filepos = store.Position();
    if (!bi.SaveARec(sentinel)) throw EStreamError("cannot write " + bi.FileName());
    sentinel.filepos = bi.Size();
    if (!bi.SaveARec(sentinel)) throw EStreamError("cannot write " + bi.FileName());
    SetThisList(lt_skeins);
    AddNotes(0, "", Msg("MVSkeinsSaved"));
    record.complete = !StopRequested();
    record.relations = h.IndexSettings.relations();
    fNotes.Add(BuildRecordLine(record));
    if (!fNotes.SaveToStream(bi)) throw EStreamError("cannot write " + bi.FileName());
    store.SetSize(store.Position());
    if (!store.WriteNEntries(store.entries)) throw EStreamError("cannot write " + store.FileName());
    store.Commit();
  } catch (...) {
    base_pairs_index.reset();
    partner_freqs_.clear();
    throw;
  }
  partner_freqs_.clear();
  partner_freqs_.shrink_to_fit();
  bool result = base_pairs_index->entries > 0;
  base_pairs_index.reset();
  return result;
}

void T_WholeSkeinHolder::MIPairAddToSavedStore(void*, uint32_t base_word_number, int32_t base_freq,
                                               TPairRec& word_info) {
  MyYieldProcess();
  // The partner's type record (its number and frequency): from the table
  // of the running build, or looked up.
  const uint32_t w = word_info.word_type_number;
  int32_t partner_freq;
  if (w < partner_freqs_.size()) {
    partner_freq = partner_freqs_[w];
    if (partner_freq < 0) return;
  } else {
    const TIndexTypeRec* partner = IndexHandler->PointerFromWordType(w);
    if (!partner) return;
    partner_freq = partner->freq;
  }
  if (word_info.n_files < min_texts_) return;
  TBasePairsIndex& store = *base_pairs_index;
  ++store.entries;
  TPairIndexEntryDisk entry;
  entry.base = base_word_number;
  entry.partner = w;
  entry.filepos = store.Position();
  store.indexfile->WriteBuffer(&entry, sizeof entry);
  // The record, then its positions, straight into the file's buffer.
  std::vector<int32_t> empty;
  std::vector<int32_t>& wheres = word_info.wheres ? word_info.wheres->Values() : empty;
  if (!std::is_sorted(wheres.begin(), wheres.end())) std::sort(wheres.begin(), wheres.end());
  TPairRecordHead head;
  head.base_word = base_word_number;
  head.partner = w;
  head.base_freq = base_freq;
  head.partner_freq = partner_freq;
  head.joint_freq = word_info.joint_freq_over_span;
  head.n_texts = word_info.n_files;
  const int32_t n = static_cast<int32_t>(wheres.size());
  uint8_t head_and_count[sizeof head + 4];
  std::memcpy(head_and_count, &head, sizeof head);
  std::memcpy(head_and_count + sizeof head, &n, 4);
  store.WriteBuffer(head_and_count, sizeof head_and_count);
  if (n) store.WriteBuffer(wheres.data(), 4 * static_cast<int64_t>(n));
}

}  // namespace skein
