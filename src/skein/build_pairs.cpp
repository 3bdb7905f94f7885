// Building the base pairs: the association pass writes every pair it reports
// to ".base_pairs" and ".base_index"; the files are then closed off with the
// two sentinels and the notes, also when the user stopped the pass.
#include "index/pair_rec.h"
#include "runtime/messages.h"
#include "runtime/progress.h"
#include "runtime/settings_store.h"
#include "runtime/yield.h"
#include "skein/skein_holder.h"

namespace skein {

bool T_WholeSkeinHolder::StartBuildingIndexPairs(bool /*omit_numbers*/,
                                                 bool /*omit_left_right_matches*/) {
  StartTiming();
  base_pairs_index = std::make_unique<TBasePairsIndex>(this, fBasePairsFilename, fmCreate);
  try {
    TIndexHandler& h = *IndexHandler;
    h.IndexSettings.set_process_all(true);
    wordlist_index_settings_rec cur;
    GetWordlistIndexSettings(cur);
    TMutual_info_settings32 rel = cur.relations();
    rel.set_omit_same_word(true);
    rel.set_omit_numbers(true);
    h.IndexSettings.set_relations(rel);
    h.TokenIndexTree.MI_store_all_positions = true;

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
    if (!fNotes.SaveToStream(bi)) throw EStreamError("cannot write " + bi.FileName());
    store.SetSize(store.Position());
    if (!store.WriteNEntries(store.entries)) throw EStreamError("cannot write " + store.FileName());
    bi.Flush();
    store.Flush();
    store.indexSKfile->Flush();
  } catch (...) {
    base_pairs_index.reset();
    throw;
  }
  bool result = base_pairs_index->entries > 0;
  base_pairs_index.reset();
  return result;
}

void T_WholeSkeinHolder::MIPairAddToSavedStore(void*, uint32_t base_word_number,
                                               int32_t base_freq, TPairRec& word_info) {
  MyYieldProcess();
  const TIndexTypeRec* partner = IndexHandler->PointerFromWordType(word_info.word_type_number);
  if (!partner) return;
  if (word_info.n_files < IndexHandler->IndexSettings.relations().min_texts()) return;
  TBasePairsIndex& store = *base_pairs_index;
  ++store.entries;
  TThreeIntRec entry;
  entry.TypeRecs = {base_word_number, partner->word_type_num};
  entry.filepos = store.Position();
  if (!store.indexfile->SaveARec(entry))
    throw EStreamError("cannot write " + store.indexfile->FileName());
  TPairRecordHead head;
  head.base_word = base_word_number;
  head.partner = partner->word_type_num;
  head.base_freq = base_freq;
  head.partner_freq = partner->freq;
  head.joint_freq = word_info.joint_freq_over_span;
  head.n_texts = word_info.n_files;
  store.WriteBuffer(&head, sizeof head);
  TMVLongintList empty;
  TMVLongintList& wheres = word_info.wheres ? *word_info.wheres : empty;
  wheres.Sort();
  if (!wheres.SaveToStream(store)) throw EStreamError("cannot write " + store.FileName());
}

}  // namespace skein
