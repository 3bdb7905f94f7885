/*
 * Turns word groups and their jumps into concordance lines that show the words in place with text
 * on either side. Build creates one line per jump and groups the lines by source text, so that one
 * decoding serves a whole group; MakeLinesOfText then passes the decoded text to MakeLine. A text
 * that cannot be used still yields lines, which carry a state instead of content. Sort works from
 * words gathered while the lines were made, whereas WholeText reads the file again to place one
 * line's marks; both use the options stored by the last Build.
 */
#include "output/concordance.h"

#include <algorithm>
#include <map>
#include <memory>
#include <numeric>

#include "output/concord_text.h"
#include "output/source_texts.h"
#include "runtime/progress.h"
#include "runtime/signature.h"
#include "runtime/text.h"
#include "runtime/yield.h"

namespace skein {

namespace {

// Words looked at from a jump's position: a skein's words lie within
// 3 × span + 1 words of the token `span` places before its first
// co-occurrence; the rest leaves room for words the index did not count
// (tags in the source when the index was made without them).
size_t Reach(int32_t span) {
  // A span below 1 counts as 1, so the result is at least 12; a span of 5 gives 3 × 5 + 9 = 24
  // words.
  return 3 * static_cast<size_t>(std::max(span, 1)) + 9;
}

// Expects a code point that is not a surrogate, which its caller ensures. The lead byte carries
// the top bits and each further byte six more: 0x20AC becomes E2 82 AC.
void AppendUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// UTF-8 of units; each unit index of `unit_at` is replaced by the UTF-8
// offset where that unit's character starts (the end for indexes past it).
std::string ToUtf8WithOffsets(const std::u16string& units, std::vector<size_t>& unit_at) {
  std::string out;
  out.reserve(units.size() + units.size() / 8);
  // The indexes are visited in ascending order through this permutation, so one pass over the
  // units settles them all while the results stay in the caller's order.
  std::vector<size_t> order(unit_at.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::sort(order.begin(), order.end(),
            [&](size_t a, size_t b) { return unit_at[a] < unit_at[b]; });
  size_t next = 0, i = 0;
  // Replaces every waiting index that the pass has reached with the current output size. It must
  // run before the character at i is appended. For the units a, é, b and the indexes {2, 0}, the
  // result is {3, 0}, because é takes two bytes.
  auto settle = [&] {
    while (next < order.size() && unit_at[order[next]] <= i) unit_at[order[next++]] = out.size();
  };
  while (i < units.size()) {
    settle();
    char32_t c = units[i];
    size_t n = 1;
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] < 0xE000) {
      // Each half of a pair gives ten bits: D83D DE00 becomes 0x10000 + (0x3D << 10) + 0x200 =
      // 0x1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      n = 2;
    } else if (c >= 0xD800 && c < 0xE000) {
      // A surrogate without its partner has no valid UTF-8 form, so the replacement character
      // stands in for it and the output stays well formed.
      c = 0xFFFD;
    }
    AppendUtf8(c, out);
    i += n;
  }
  // Settles indexes equal to the unit count, which the loop above never reaches; the line below
  // gives larger ones the same end offset.
  settle();
  while (next < order.size()) unit_at[order[next++]] = out.size();
  return out;
}

}  // namespace

std::string TConcordLine::CentreText() const {
  std::string s;
  for (const TConcordSegment& seg : centre) s += seg.text;
  return s;
}

void TConcordance::Build(const TTellConcordList& request, const TConcordOptions& options) {
  options_ = options;
  texts_.clear();
  words_.clear();
  lines_.clear();
  stopped_ = false;

  // Holds indexes into lines_ rather than pointers, because lines_ is still growing. The map also
  // makes the texts come up in ascending number, whatever the order of the request.
  std::map<int32_t, std::vector<size_t>> by_text;
  for (int32_t e = 0; e < request.Count(); ++e) {
    const TConcordInfoRec& rec = request.Entry(e).data;
    // The main word must stay in front, since FindSkein takes the first word as the main one.
    // words_ gets one list per entry, even for an entry without jumps, so that line.entry can
    // index it.
    std::vector<std::string> words{rec.word};
    words.insert(words.end(), rec.context_words.items.begin(), rec.context_words.items.end());
    words_.push_back(std::move(words));
    for (int32_t k = 0; k < rec.jumplist.Count(); ++k) {
      TConcordLine line;
      line.entry = e;
      line.jump = k;
      line.file_number = rec.jumplist.Get(k).file_number;
      line.byte_position = rec.jumplist.Get(k).byte_position;
      by_text[line.file_number].push_back(lines_.size());
      lines_.push_back(std::move(line));
    }
  }

  const TMVStatsList* stats = request.TellConcordStats;
  TProgressClass& progress = Progress();
  std::vector<uint8_t> made(lines_.size(), 0);
  size_t done = 0;
  for (const auto& [f, at] : by_text) {
    MyYieldProcess();
    // Asked only between texts, so the lines of one text are either all kept or all dropped.
    if (StopRequested()) {
      stopped_ = true;
      break;
    }
    // Counts the texts already finished: with four texts the values are 0, 25, 50 and 75.
    progress.ThisPercent(static_cast<int32_t>(done++ * 100 / by_text.size()));
    TConcordTextInfo info;
    info.file_number = f;
    info.jumps = static_cast<int32_t>(at.size());
    // The range is tested before f is used as an index below; a jump list may name a text that the
    // statistics do not have.
    if (!stats || f < 0 || f >= stats->NumberOfTexts()) {
      info.state = TConcordTextState::no_such_text;
      info.name = "text " + std::to_string(f);
    } else {
      const TSourceTextPlace place = PlaceOfSourceText(*stats, f);
      info.path = place.path;
      info.name = ExtractFileName(stats->texts[static_cast<size_t>(f)].filename);
      info.stored_bytes = stats->texts[static_cast<size_t>(f)].bytes;
      if (!place.refused.empty()) {
        info.state = TConcordTextState::unreadable;
        info.fault = place.refused;
      } else if (!DriveAndFileExist(info.path)) {
        // When MakeLinesOfText fails it has set the state to unreadable and left lines_ as it was,
        // so control falls through to the loop below, which makes the same lines without a text.
        info.state = TConcordTextState::missing;
      } else if (MakeLinesOfText(info, at)) {
        for (size_t i : at) made[i] = 1;
        texts_.push_back(std::move(info));
        continue;
      }
    }
    for (size_t i : at) {
      MyYieldProcess();
      // No text is needed here: each path to this loop has set the state to no_such_text, missing
      // or unreadable, and MakeLine returns on those before it touches the pointer.
      MakeLine(nullptr, info, lines_[i]);
      made[i] = 1;
    }
    texts_.push_back(std::move(info));
  }
  if (stopped_) {
    size_t w = 0;
    for (size_t i = 0; i < lines_.size(); ++i)
      if (made[i]) lines_[w++] = std::move(lines_[i]);
    lines_.resize(w);
  }
  progress.ThisPercent(0);
}

bool TConcordance::MakeLinesOfText(TConcordTextInfo& info, const std::vector<size_t>& at) {
  // The text is read once, as far as its last line's place; only a window
  // around the places of the lines still to be made is held. The lines are
  // kept apart until the whole reading has gone well.
  std::vector<size_t> order(at);
  // ReadAroundPlaces moves forward only and needs ascending places. Lines at the same place keep
  // their request order.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return lines_[a].byte_position < lines_[b].byte_position;
  });
  std::vector<int64_t> places;
  places.reserve(order.size());
  for (size_t i : order) places.push_back(lines_[i].byte_position);
  TConcordWindow window;
  // MakeLine takes up to key_words words on both sides of the skein, so the window must cover them
  // too. With a span of 5 and 3 key words it holds 3 words before the place and 24 + 3 = 27 from
  // it on, enough even when the skein ends on the last word searched.
  window.tokens_before = static_cast<size_t>(std::max(options_.key_words, 0));
  window.tokens_after = Reach(options_.span) + window.tokens_before;
  window.chars = static_cast<size_t>(std::max(options_.context_chars, 0));
  std::vector<TConcordLine> made(order.size());
  auto make = [&](size_t k, const TConcordText& text) {
    // The size is known only once the file is open, and MakeLine copies the changed state into the
    // line, so this has to come before the first line is made. A changed size does not stop the
    // lines from being made.
    if (k == 0) {
      info.bytes = text.FileSize();
      if (info.bytes != info.stored_bytes) info.state = TConcordTextState::changed_size;
    }
    MyYieldProcess();
    // A copy, not a move: if reading fails further on, the entries in lines_ must still be intact
    // for Build to make again.
    made[k] = lines_[order[k]];
    MakeLine(&text, info, made[k]);
  };
  const uint16_t codepage = LCIDToCodePage(options_.lcid);
  try {
    if (options_.whole_texts) {
      const TConcordText text(info.path, options_.tokenizer, codepage);
      for (size_t k = 0; k < order.size(); ++k) make(k, text);
    } else {
      TConcordText::ReadAroundPlaces(info.path, options_.tokenizer, codepage, places, window, make);
    }
  } catch (const EMorvane& e) {
    // Reading can fail after some lines were made, so this also overrides a changed_size set by
    // the first of them. Those lines are discarded with the local vector.
    info.state = TConcordTextState::unreadable;
    info.fault = e.what();
    info.bytes = -1;
    return false;
  }
  for (size_t k = 0; k < order.size(); ++k) lines_[order[k]] = std::move(made[k]);
  return true;
}

// Fills one line whose entry and position are already set. `text` may be null only when the state
// of `info` is one that returns from the switch.
void TConcordance::MakeLine(const TConcordText* text, const TConcordTextInfo& info,
                            TConcordLine& line) {
  line.text_name = info.name;
  line.text_changed = info.state == TConcordTextState::changed_size;
  switch (info.state) {
    case TConcordTextState::no_such_text:
      line.state = TConcordLineState::no_such_text;
      return;
    case TConcordTextState::missing:
      line.state = TConcordLineState::text_missing;
      return;
    case TConcordTextState::unreadable:
      line.state = TConcordLineState::text_unreadable;
      return;
    case TConcordTextState::ok:
    case TConcordTextState::changed_size:
      break;
  }
  // Positions count from 0, so in a file of 100 bytes position 99 is the last one inside and 100
  // is already outside.
  if (static_cast<int64_t>(line.byte_position) >= text->FileSize()) {
    line.state = TConcordLineState::position_outside;
    return;
  }
  const size_t chars = static_cast<size_t>(std::max(options_.context_chars, 0));
  const size_t keys = static_cast<size_t>(std::max(options_.key_words, 0));
  const size_t from = text->TokenAt(line.byte_position);
  const TSkeinFound found =
      text->FindSkein(words_[static_cast<size_t>(line.entry)], from, Reach(options_.span));
  size_t before = from, after = from;  // words on either side: [.. before), [after ..)
  // Without a match the context is split at the jump's own position and the centre stays empty;
  // `before` and `after` stay at `from`, so neighbouring words are still collected for sorting.
  if (!found.Found()) {
    line.state = TConcordLineState::words_not_found;
    const size_t u = text->UnitAt(line.byte_position);
    line.left = text->Before(u, chars);
    line.right = text->After(u, chars);
  } else {
    line.state = TConcordLineState::found;
    // The cursor is the end of what has been put into the line so far, so left, centre and right
    // join without gap or overlap. Marked words at units [10, 13) and [20, 25) give a mark, the
    // plain stretch 13 to 20, a mark, and the right context from 25.
    size_t cursor = static_cast<size_t>(text->Token(found.tokens.front()).unit_a);
    line.left = text->Before(cursor, chars);
    for (size_t t : found.tokens) {
      const TConcordToken& tok = text->Token(t);
      const size_t a = static_cast<size_t>(tok.unit_a), b = static_cast<size_t>(tok.unit_b);
      if (a > cursor) line.centre.push_back({text->Plain(cursor, a), TConcordMark::none});
      std::string word = text->Plain(a, b);
      line.centre.push_back(
          {word, t == found.main ? TConcordMark::main_word : TConcordMark::context_word});
      // mark_bytes and mark_words grow in step with the marked segments of the centre; WholeText
      // pairs them by position to recover the kind of each mark.
      line.mark_bytes.push_back(tok.byte);
      line.mark_words.push_back(std::move(word));
      cursor = std::max(cursor, b);
    }
    line.right = text->After(cursor, chars);
    line.found_at = text->Token(found.tokens.front()).byte;
    before = found.tokens.front();
    after = found.tokens.back() + 1;
  }
  // Collected outwards from the centre, nearest word first, so that sorting by the left side
  // compares the adjacent word before those farther away. The start or end of the text may leave
  // fewer than `keys` words.
  for (size_t i = before; i > 0 && line.left_words.size() < keys; --i)
    line.left_words.push_back(text->Token(i - 1).word);
  for (size_t i = after; i < text->TokenEnd() && line.right_words.size() < keys; ++i)
    line.right_words.push_back(text->Token(i).word);
}

void TConcordance::Sort(TConcordSort how) {
  // Entry and jump together are unique to a line, so this comparison leaves no ties, and
  // text_order, which ends in it, leaves none either.
  auto request_order = [](const TConcordLine& a, const TConcordLine& b) {
    return a.entry != b.entry ? a.entry < b.entry : a.jump < b.jump;
  };
  auto text_order = [&](const TConcordLine& a, const TConcordLine& b) {
    if (a.file_number != b.file_number) return a.file_number < b.file_number;
    if (a.byte_position != b.byte_position) return a.byte_position < b.byte_position;
    if (a.found_at != b.found_at) return a.found_at < b.found_at;
    return request_order(a, b);
  };
  switch (how) {
    case TConcordSort::request:
      std::stable_sort(lines_.begin(), lines_.end(), request_order);
      return;
    case TConcordSort::text:
      std::stable_sort(lines_.begin(), lines_.end(), text_order);
      return;
    case TConcordSort::left:
    case TConcordSort::right:
      break;
  }
  TLocaleCollator coll(options_.lcid);
  // The sort keys are made once per word, because a sort compares the same line many times.
  std::vector<std::vector<std::string>> keys(lines_.size());
  for (size_t i = 0; i < lines_.size(); ++i)
    for (const std::string& w :
         how == TConcordSort::left ? lines_[i].left_words : lines_[i].right_words)
      keys[i].push_back(coll.SortKey(w));
  std::vector<size_t> order(lines_.size());
  std::iota(order.begin(), order.end(), size_t{0});
  // Indexes are sorted instead of lines, so that keys[i] keeps belonging to lines_[i]; the lines
  // are moved only afterwards. Keys compare word by word, and a list that is the beginning of
  // another comes first, so lines with no neighbouring words lead.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (keys[a] != keys[b]) return keys[a] < keys[b];
    return text_order(lines_[a], lines_[b]);
  });
  std::vector<TConcordLine> sorted;
  sorted.reserve(lines_.size());
  for (size_t i : order) sorted.push_back(std::move(lines_[i]));
  lines_ = std::move(sorted);
}

// Gives one message per troubled text with the number of its jumps, not one per line; an empty
// result means that every text recorded was read at its expected size.
std::vector<std::string> TConcordance::Problems() const {
  std::vector<std::string> out;
  for (const TConcordTextInfo& t : texts_) {
    const std::string lines = IntToDecStr(t.jumps) + (t.jumps == 1 ? " line" : " lines");
    switch (t.state) {
      case TConcordTextState::ok:
        break;
      case TConcordTextState::changed_size:
        out.push_back(t.name + " has changed since the index was made (" + IntToDecStr(t.bytes) +
                      " bytes; the index says " + IntToDecStr(t.stored_bytes) +
                      "): the places of its " + lines + " may be wrong");
        break;
      case TConcordTextState::missing:
        out.push_back(t.name + " is missing (" + t.path + "): its " + lines + " cannot be shown");
        break;
      case TConcordTextState::unreadable:
        out.push_back(t.name + " cannot be read (" + t.fault + "): its " + lines +
                      " cannot be shown");
        break;
      case TConcordTextState::no_such_text:
        out.push_back("text number " + std::to_string(t.file_number) +
                      " is not in the index's list of texts: its " + lines + " cannot be shown");
        break;
    }
  }
  return out;
}

std::string TConcordance::StateText(const TConcordLine& line) {
  std::string s;
  switch (line.state) {
    case TConcordLineState::found:
      break;
    case TConcordLineState::words_not_found:
      s = "words not found at this place";
      break;
    case TConcordLineState::position_outside:
      s = "place beyond the end of the text";
      break;
    case TConcordLineState::text_missing:
      s = "text missing";
      break;
    case TConcordLineState::text_unreadable:
      s = "text cannot be read";
      break;
    case TConcordLineState::no_such_text:
      s = "no such text";
      break;
  }
  // The change is reported beside any other state, as in "words not found at this place; text
  // changed"; a line found in an unchanged text gives an empty string.
  if (line.text_changed) s += s.empty() ? "text changed" : "; text changed";
  return s;
}

// `i` counts in the current order of the lines, so it shifts after Sort; an index out of range
// throws from at(). Problems with the text are returned in `fault` instead.
TConcordWholeText TConcordance::WholeText(size_t i) const {
  TConcordWholeText w;
  const TConcordLine& line = lines_.at(i);
  auto info = std::find_if(texts_.begin(), texts_.end(), [&](const TConcordTextInfo& t) {
    return t.file_number == line.file_number;
  });
  if (info == texts_.end() || info->state == TConcordTextState::no_such_text) {
    w.fault = "text number " + std::to_string(line.file_number) + " is not in the index";
    return w;
  }
  if (info->path.empty()) {
    w.fault = info->fault;
    return w;
  }
  std::unique_ptr<TConcordText> text;
  try {
    // Thrown inside the try block so that a missing file ends up in `fault` the same way as one
    // that cannot be read.
    if (!DriveAndFileExist(info->path)) throw EMorvane(info->path + " is missing");
    text = std::make_unique<TConcordText>(info->path, options_.tokenizer,
                                          LCIDToCodePage(options_.lcid));
  } catch (const EMorvane& e) {
    w.fault = e.what();
    return w;
  }
  // Unit indexes to place: the centre (or the position), then each mark's
  // start and end.
  std::vector<size_t> units{text->UnitAt(line.found_at >= 0 ? line.found_at : line.byte_position)};
  std::vector<TConcordMark> kinds;
  for (const TConcordSegment& seg : line.centre)
    if (seg.mark != TConcordMark::none) kinds.push_back(seg.mark);
  std::vector<TConcordMark> kept;
  for (size_t j = 0; j < line.mark_bytes.size(); ++j) {
    const int32_t byte = line.mark_bytes[j];
    const size_t t = text->TokenAt(byte);
    // The file may differ from what Build read. A mark is kept only if a word still starts at
    // exactly its byte; otherwise it is left out, and `kept` stays in step with the pairs in
    // `units`.
    if (t >= text->TokenEnd() || text->Token(t).byte != byte) continue;
    units.push_back(static_cast<size_t>(text->Token(t).unit_a));
    units.push_back(static_cast<size_t>(text->Token(t).unit_b));
    kept.push_back(j < kinds.size() ? kinds[j] : TConcordMark::context_word);
  }
  // Rewrites `units` in place: from here on its entries are byte offsets into w.text, no longer
  // unit indexes.
  w.text = ToUtf8WithOffsets(text->Units(), units);
  w.at = units[0];
  for (size_t k = 0; k < kept.size(); ++k) {
    TConcordWholeText::TMark m;
    // Entry 0 is the centre, so mark k has its start at 1 + 2k and its end at 2 + 2k; mark 1 uses
    // entries 3 and 4. The length is therefore in UTF-8 bytes.
    m.at = units[1 + 2 * k];
    m.length = units[2 + 2 * k] - m.at;
    m.mark = kept[k];
    w.marks.push_back(m);
  }
  return w;
}

}  // namespace skein
