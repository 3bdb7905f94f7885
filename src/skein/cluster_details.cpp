// The detailed cluster list's records and the readers of one occurrence.
#include "skein/cluster_details.h"

#include "runtime/errors.h"
#include "runtime/yield.h"
#include "skein/skein_holder.h"

namespace skein {

namespace {

// Reads the skein record at offset P of the holder's ".base_pairs" into r;
// false when the store is not open, P is outside the file or the record is
// not a readable skein record.
bool ReadSkeinRecordAt(T_WholeSkeinHolder* holder, int64_t P, TPlaceAndLongintList& r) {
  if (!holder || !holder->base_pairs_index) return false;
  TBasePairsIndex& store = *holder->base_pairs_index;
  if (P < 0 || P >= store.Size()) return false;
  try {
    store.Seek(P);
    return r.ReadFromStream(store);
  } catch (const EStreamError&) {
    return false;
  }
}

TIndexHandler& LoadedIndex(T_WholeSkeinHolder* holder) {
  if (!holder || !holder->IndexHandler || !holder->IndexHandler->TokenStream() ||
      !holder->IndexHandler->TypeStream())
    throw EMorvane("no index loaded");
  return *holder->IndexHandler;
}

}  // namespace

const TIndexTypeRecDisk& TypeRecordForWord(TIndexHandler& ih, uint32_t w, TIndexTypeRec& scratch) {
  // The loaded type records are the records of ".types" as read at loading
  // (an index is never changed); only a word that was not loaded is read
  // from the file.
  if (const TIndexTypeRecDisk* r = ih.PointerFromWordType(w)) return *r;
  ih.TypeStream()->ReadTypeRecInto(w, scratch);
  return scratch;
}

// ---- TClusterDetailsAtList

TWordPlaceAndWheresRec TClusterDetailsAtList::GetWordPlaceAndWheresRec(int32_t index) {
  if (index < 0 || index >= Count()) throw EMorvane("GetWordPlaceAndWheresRec");
  TPlaceAndLongintList r;
  if (!ReadSkeinRecordAt(pertenceA, items[static_cast<size_t>(index)].data, r))
    throw EMorvane("GetWordPlaceAndWheresRec");
  return std::move(r.data);
}

void TClusterDetailsAtList::GetClusterInfo(int32_t index, TClusterInfoArray& arr) {
  current_where = GetWordPlaceAndWheresRec(index);
  TIndexHandler& ih = LoadedIndex(pertenceA);
  TTokensFileRec tok;
  ih.TokenStream()->ReadTokenRecWithoutMarkers(current_where.place_in_main_index, tok);
  arr.clear();
  arr.reserve(1 + current_where.PairedWords.Values().size());
  TIndexTypeRec t;
  auto add = [&](uint32_t w) {
    const TIndexTypeRecDisk& r = TypeRecordForWord(ih, w, t);
    arr.push_back(
        {r.word_type_num, tok.file_number, tok.file_byte_position, r.freq, r.n_texts, false});
  };
  add(current_where.wordnumber);
  for (int32_t q : current_where.PairedWords.Values()) add(static_cast<uint32_t>(q));
}

const std::vector<std::string>& TClusterDetailsAtList::Clusters() {
  if (!fClusters.empty() || Count() == 0) return fClusters;
  current_where = GetWordPlaceAndWheresRec(0);
  fClusters.reserve(1 + current_where.PairedWords.Values().size());
  fClusters.push_back(pertenceA->WordFromWordnumber(current_where.wordnumber));
  for (int32_t q : current_where.PairedWords.Values())
    fClusters.push_back(pertenceA->WordFromWordnumber(static_cast<uint32_t>(q)));
  return fClusters;
}

std::pair<int32_t, int32_t> TClusterDetailsAtList::GetFileAndBytePosition(int32_t index) {
  current_where = GetWordPlaceAndWheresRec(index);
  TTokensFileRec tok;
  LoadedIndex(pertenceA).TokenStream()->ReadTokenRecWithoutMarkers(
      current_where.place_in_main_index, tok);
  return {tok.file_number - 1, tok.file_byte_position};
}

// ---- TStrAndClusterDetailsList

void TStrAndClusterDetailsList::Clear() {
  fBasedOnRec = TSkeinBaseWordRec();
  joint_frequency_tree.clear();
  items.clear();
}

TStrAndClusterDetailsHolder& TStrAndClusterDetailsList::Item(int32_t index) const {
  if (index < 0 || index >= Count()) throw EMorvane("TStrAndClusterDetailsList.GetOne");
  return *items[static_cast<size_t>(index)];
}

void TStrAndClusterDetailsList::GetOne(int32_t index, TStrAndClusterDetailsRec& rec) const {
  rec = Item(index).data;
}

int32_t TStrAndClusterDetailsList::JointFrequencyOf(uint32_t n) const {
  auto it = joint_frequency_tree.find(n);
  return it == joint_frequency_tree.end() ? 0 : it->second;
}

}  // namespace skein
