/*
 * Saves and loads the three lists field by field, with no field tags, so each reader must take the
 * fields in exactly the order its writer puts them. The stream methods turn EStreamError into
 * false; the file methods wrap them, turn other standard exceptions into false as well, and commit
 * a new file only after its whole content was written. Counts read from a stream go through
 * ReadCheckedCount with the smallest size an entry can have, before memory is set aside for them.
 */
#include "runtime/corpus_lists.h"

#include "runtime/signature.h"
#include "runtime/stream_forms.h"

namespace skein {

namespace {
// Smallest stream size of one text entry: empty name (4) + 6 int32 + int64.
constexpr int64_t kMinTextEntry = 4 + 6 * 4 + 8;
}  // namespace

bool TMVStatsList::SaveToStream(TStream& s) const {
  try {
    s.WriteValue<int32_t>(NumberOfTexts());
    for (const auto& t : texts) {
      WriteAString(s, t.filename);
      // This order is the file format and must match the pointer list in ReadFromStream.
      for (int32_t v : {t.running_words, t.tokens, t.types, t.sentences, t.paragraphs, t.sections})
        s.WriteValue(v);
      s.WriteValue(t.bytes);
    }
    const auto& o = overall;
    // Not the order of a text entry: the number of texts stands fourth, between types and
    // sentences.
    for (int32_t v :
         {o.running_words, o.tokens, o.types, o.texts, o.sentences, o.paragraphs, o.sections})
      s.WriteValue(v);
    s.WriteValue(o.bytes);
    s.WriteValue<int32_t>(static_cast<int32_t>(folders.size()));
    for (const auto& f : folders) WriteAString(s, f);
    return true;
  } catch (const EStreamError&) {
    return false;
  }
}

bool TMVStatsList::ReadFromStream(TStream& s) {
  // Old content goes first, even if reading then fails. After a false answer the lists may hold
  // the entries read so far.
  texts.clear();
  folders.clear();
  overall = TMVOverallStats();
  try {
    // The smallest entry takes 4 + 24 + 8 = 36 bytes, so a damaged count is tested against that
    // size before reserve uses it.
    int32_t n = ReadCheckedCount(s, kMinTextEntry);
    texts.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
      TMVTextStats t;
      t.filename = ReadAString(s);
      for (int32_t* p :
           {&t.running_words, &t.tokens, &t.types, &t.sentences, &t.paragraphs, &t.sections})
        *p = s.ReadValue<int32_t>();
      t.bytes = s.ReadValue<int64_t>();
      texts.push_back(std::move(t));
    }
    auto& o = overall;
    for (int32_t* p : {&o.running_words, &o.tokens, &o.types, &o.texts, &o.sentences, &o.paragraphs,
                       &o.sections})
      *p = s.ReadValue<int32_t>();
    o.bytes = s.ReadValue<int64_t>();
    // A folder takes at least 4 bytes, the size of an empty string.
    int32_t f = ReadCheckedCount(s, 4);
    for (int32_t i = 0; i < f; ++i) folders.push_back(ReadAString(s));
    return true;
  } catch (const EStreamError&) {
    return false;
  }
}

bool TMVStatsList::SaveToFileStream(TStream& f) const {
  try {
    TCheckSignature sig = MakeSignature(lt_statistics);
    f.WriteBuffer(&sig, sizeof sig);
    return SaveToStream(f);
  } catch (const EStreamError&) {
    return false;
  }
}

bool TMVStatsList::SaveToFile(const std::string& filename) const {
  try {
    TFileStream f(filename, fmCreate);
    // Leaves before Commit, so a partly written list is not committed.
    if (!SaveToFileStream(f)) return false;
    f.Commit();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool TMVStatsList::ReadFromFile(const std::string& filename) {
  try {
    TFileStream f(filename, fmOpenReadShared);
    TCheckSignature sig;
    // A file too short for the signature, or of another list type, is turned down before
    // ReadFromStream clears anything; the present content stays.
    if (f.Read(&sig, sizeof sig) != sizeof sig) return false;
    if (DiskFileType(sig) != lt_statistics) return false;
    return ReadFromStream(f);
  } catch (const std::exception&) {
    return false;
  }
}

bool TSectionStartsList::SaveToStream(TStream& s) const {
  try {
    s.WriteValue<int32_t>(static_cast<int32_t>(starts.size()));
    for (const auto& st : starts) {
      s.WriteValue(st.token_index);
      s.WriteValue(st.text_number);
    }
    return true;
  } catch (const EStreamError&) {
    return false;
  }
}

bool TSectionStartsList::ReadFromStream(TStream& s) {
  starts.clear();
  try {
    // Each entry is two int32 values, 8 bytes.
    int32_t n = ReadCheckedCount(s, 8);
    starts.resize(static_cast<size_t>(n));
    for (auto& st : starts) {
      st.token_index = s.ReadValue<int32_t>();
      st.text_number = s.ReadValue<int32_t>();
    }
    return true;
  } catch (const EStreamError&) {
    // The list already has its full size here, so entries not yet read would pass for sections
    // starting at token 0 of text 0.
    starts.clear();
    return false;
  }
}

bool TSectionStartsList::SaveToFile(const std::string& filename) const {
  try {
    TFileStream f(filename, fmCreate);
    // No signature record is written: the file begins with the count, and ReadFromFile cannot tell
    // the list type.
    if (!SaveToStream(f)) return false;
    f.Commit();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool TSectionStartsList::ReadFromFile(const std::string& filename) {
  try {
    TFileStream f(filename, fmOpenReadShared);
    return ReadFromStream(f);
  } catch (const std::exception&) {
    return false;
  }
}

void TGridHeadingList::LoadStandard(uint8_t list_type) {
  // Other list types end with no headings.
  headings.clear();
  if (list_type == lt_corpus_index) headings = {"N", "Word", "Freq.", "Texts"};
}

bool TGridHeadingList::SaveToStream(TStream& s) const {
  try {
    s.WriteValue<int32_t>(static_cast<int32_t>(headings.size()));
    for (const auto& h : headings) WriteAString(s, h);
    return true;
  } catch (const EStreamError&) {
    return false;
  }
}

bool TGridHeadingList::ReadFromStream(TStream& s) {
  headings.clear();
  try {
    int32_t n = ReadCheckedCount(s, 4);
    for (int32_t i = 0; i < n; ++i) headings.push_back(ReadAString(s));
    return true;
  } catch (const EStreamError&) {
    // Unlike the statistics list, a failed read leaves no partial headings.
    headings.clear();
    return false;
  }
}

}  // namespace skein
