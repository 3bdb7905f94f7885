#include "skein/details_tree.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "runtime/prefetch.h"
#include "runtime/progress.h"
#include "runtime/yield.h"
#include "skein/skein_holder.h"

namespace skein {

namespace {

// Appends s with every blank made "-", eight bytes at a time.
void AppendDashed(std::string_view s, std::string& out) {
  const size_t start = out.size();
  out.append(s);
  constexpr uint64_t kOnes = 0x0101010101010101ull, kLow7 = 0x7F7F7F7F7F7F7F7Full;
  char* p = out.data() + start;
  const size_t n = s.size();
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t v;
    std::memcpy(&v, p + i, 8);
    // 0x80 in each byte that is a blank, exactly.
    const uint64_t x = v ^ (kOnes * ' ');
    const uint64_t blank = ~(((x & kLow7) + kLow7) | x | kLow7);
    v += (blank >> 7) * ('-' - ' ');
    std::memcpy(p + i, &v, 8);
  }
  for (; i < n; ++i)
    if (p[i] == ' ') p[i] = '-';
}

void AppendNumber(int64_t n, std::string& out) {
  char digits[24];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
}

// Byte order of two texts as they show with blanks made "-".
int CompareDashed(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const unsigned char x = a[i] == ' ' ? '-' : static_cast<unsigned char>(a[i]);
    const unsigned char y = b[i] == ' ' ? '-' : static_cast<unsigned char>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// The first eight bytes of a text as CompareDashed sees them, as a number in
// the same order (a text that ends early is padded with zero bytes, which
// sort first). Two texts whose prefixes differ compare as their prefixes do;
// equal prefixes say nothing.
uint64_t DashedPrefix(std::string_view a) {
  uint64_t key = 0;
  for (size_t i = 0; i < 8; ++i) {
    const unsigned char x =
        i < a.size() ? (a[i] == ' ' ? '-' : static_cast<unsigned char>(a[i])) : 0;
    key = (key << 8) | x;
  }
  return key;
}

// An entry spans three cache lines; a row reads from each.
void PrefetchEntry(const TStrAndClusterDetailsHolder* h) {
  const char* p = reinterpret_cast<const char*>(h);
  for (size_t at = 0; at < sizeof *h; at += 64) PrefetchLine(p + at);
  PrefetchLine(p + sizeof *h - 1);
}

}  // namespace

TDetailsTree::TDetailsTree(const TStrAndClusterDetailsList& list, bool as_tree,
                           std::string root_text)
    : list_(&list), as_tree_(as_tree), root_text_(std::move(root_text)) {
  const auto& items = list.items;
  // A child is found through its entry's number.
  if (as_tree_)
    for (size_t i = 0; i < items.size(); ++i) items[i]->number = static_cast<int32_t>(i);
  auto at_top = [&](const TStrAndClusterDetailsRec& r) {
    if (as_tree_)
      return !r.keep_from_root && r.Occurrences() + static_cast<int32_t>(r.filhos.size()) > 0;
    return r.Occurrences() > 0;
  };
  int32_t top = 0;
  for (const auto& h : items)
    if (at_top(h->data)) ++top;
  rows_.reserve(items.size() + 1);
  AddRow(-1, -1, 0, top);
  int32_t slot = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i + 16 < items.size()) PrefetchEntry(items[i + 16].get());
    if (at_top(items[i]->data)) AddWithExtensions(static_cast<int32_t>(i), kRoot, 1, slot++);
  }
  rows_[kRoot].sort_key = static_cast<int32_t>(std::min<int64_t>(grand_total_, INT32_MAX));
}

int32_t TDetailsTree::AddRow(int32_t entry, int32_t parent, int depth, int32_t child_count) {
  if (depth > 255) throw std::length_error("details tree: extensions nested too deep");
  TRow r{};
  r.entry = entry;
  r.parent = parent;
  r.children_at = static_cast<int32_t>(children_.size());
  r.child_count = child_count;
  r.depth = static_cast<uint8_t>(depth);
  children_.resize(children_.size() + static_cast<size_t>(child_count), -1);
  if (rows_.size() >= static_cast<size_t>(INT32_MAX))
    throw std::length_error("details tree: too many rows");
  rows_.push_back(r);
  return static_cast<int32_t>(rows_.size() - 1);
}

void TDetailsTree::AddWithExtensions(int32_t entry, int32_t parent, int depth, int32_t slot) {
  const TStrAndClusterDetailsRec& r = list_->items[static_cast<size_t>(entry)]->data;
  const auto& f = r.filhos;
  const int32_t n = as_tree_ ? static_cast<int32_t>(f.size()) : 0;
  const int32_t row = AddRow(entry, parent, depth, n);
  TRow& parent_row = rows_[At(parent)];
  children_[static_cast<size_t>(parent_row.children_at + slot)] = row;
  rows_[At(row)].index_in_parent = slot;
  const int32_t own = r.Occurrences();
  grand_total_ += own;
  int64_t extensions = 0;
  for (int32_t k = 0; k < n; ++k) {
    const TStrAndClusterDetailsHolder* child = f[static_cast<size_t>(k)];
    if (k + 8 < n) PrefetchEntry(f[static_cast<size_t>(k) + 8]);
    extensions += child->data.Occurrences();
  }
  rows_[At(row)].sort_key = static_cast<int32_t>(std::min<int64_t>(own + extensions, INT32_MAX));
  for (int32_t k = 0; k < n; ++k) {
    const int32_t child = f[static_cast<size_t>(k)]->number;
    if (child < 0 || child >= list_->Count())
      throw std::out_of_range("details tree: an extension outside the list");
    AddWithExtensions(child, row, depth + 1, k);
  }
}

const TStrAndClusterDetailsRec& TDetailsTree::Rec(int32_t row) const {
  return list_->items[static_cast<size_t>(rows_[At(row)].entry)]->data;
}

int32_t TDetailsTree::Occurrences(int32_t row) const {
  if (row == kRoot) return static_cast<int32_t>(std::min<int64_t>(grand_total_, INT32_MAX));
  return Rec(row).Occurrences();
}

const std::string& TDetailsTree::Cluster(int32_t row) const {
  return row == kRoot ? root_text_ : Rec(row).cluster;
}

void TDetailsTree::AppendSkein(int32_t row, std::string& out) const {
  if (row == kRoot)
    out += root_text_;
  else
    AppendDashed(Rec(row).cluster, out);
}

void TDetailsTree::AppendFreq(int32_t row, std::string& out) const {
  if (row == kRoot) {
    if (grand_total_ > 0) {
      out += ' ';
      AppendNumber(grand_total_, out);
    }
    return;
  }
  const TStrAndClusterDetailsRec& r = Rec(row);
  if (as_tree_) {
    int64_t extensions = 0;
    for (const TStrAndClusterDetailsHolder* c : r.filhos) extensions += c->data.Occurrences();
    if (extensions > 0) {
      out += "(+";
      AppendNumber(extensions, out);
      out += ')';
    }
  }
  if (const int32_t own = r.Occurrences(); own > 0) {
    out += ' ';
    AppendNumber(own, out);
  }
}

void TDetailsTree::AppendDetails(int32_t row, std::string& out) const {
  if (row != kRoot) AppendDashed(Rec(row).links_str, out);
}

std::string TDetailsTree::SkeinText(int32_t row) const {
  std::string s;
  AppendSkein(row, s);
  return s;
}

std::string TDetailsTree::FreqText(int32_t row) const {
  std::string s;
  AppendFreq(row, s);
  return s;
}

std::string TDetailsTree::DetailsText(int32_t row) const {
  std::string s;
  AppendDetails(row, s);
  return s;
}

void TDetailsTree::Sort(TMVSkeinSort how) {
  if (rows_.empty()) return;
  // Alphabetical: the texts' prefixes are read once, so that most
  // comparisons touch no text.
  std::vector<uint64_t> prefix;
  if (how != TMVSkeinSort::sk_frequency) {
    prefix.resize(rows_.size());
    for (size_t r = 0; r < rows_.size(); ++r)
      prefix[r] = DashedPrefix(Cluster(static_cast<int32_t>(r)));
  }
  for (TRow& parent : rows_) {
    if (parent.child_count < 2) continue;
    auto first = children_.begin() + parent.children_at;
    auto last = first + parent.child_count;
    if (how == TMVSkeinSort::sk_frequency) {
      std::stable_sort(first, last, [&](int32_t a, int32_t b) {
        return rows_[At(a)].sort_key > rows_[At(b)].sort_key;
      });
    } else {
      std::stable_sort(first, last, [&](int32_t a, int32_t b) {
        const uint64_t pa = prefix[At(a)], pb = prefix[At(b)];
        if (pa != pb) return pa < pb;
        return CompareDashed(Cluster(a), Cluster(b)) < 0;
      });
    }
    for (int32_t i = 0; i < parent.child_count; ++i)
      rows_[At(children_[static_cast<size_t>(parent.children_at + i)])].index_in_parent = i;
  }
  fill_order_ = false;
}

void TDetailsTree::Reverse() {
  for (TRow& parent : rows_) {
    if (parent.child_count < 2) continue;
    auto first = children_.begin() + parent.children_at;
    std::reverse(first, first + parent.child_count);
    for (int32_t i = 0; i < parent.child_count; ++i)
      rows_[At(children_[static_cast<size_t>(parent.children_at + i)])].index_in_parent = i;
  }
  fill_order_ = false;
}

void TDetailsTree::ForEachInTreeOrder(int32_t row,
                                      const std::function<void(int32_t)>& visit) const {
  if (rows_.empty()) return;
  visit(row);
  // (row, next child to visit) pairs down to the current row.
  std::vector<std::pair<int32_t, int32_t>> path{{row, 0}};
  while (!path.empty()) {
    auto& [at, next] = path.back();
    if (next >= rows_[At(at)].child_count) {
      path.pop_back();
      continue;
    }
    const int32_t child = Child(at, next++);
    visit(child);
    if (rows_[At(child)].child_count > 0) path.emplace_back(child, 0);
  }
}

void TDetailsTree::ForEachUnderRoot(int32_t from, int32_t to,
                                    const std::function<void(int32_t)>& visit) const {
  if (rows_.empty()) return;
  to = std::min(to, ChildCount(kRoot));
  from = std::max(from, 0);
  if (from >= to) return;
  if (fill_order_) {
    // The rows of those children are the numbers from the first one up to
    // the next child's (or the end).
    const int32_t begin = Child(kRoot, from);
    const int32_t end = to < ChildCount(kRoot) ? Child(kRoot, to) : Count();
    const auto& items = list_->items;
    for (int32_t r = begin; r < end; ++r) {
      if (r + 16 < end) PrefetchEntry(items[static_cast<size_t>(rows_[At(r + 16)].entry)].get());
      if (r + 8 < end) {
        const TStrAndClusterDetailsRec& ahead =
            items[static_cast<size_t>(rows_[At(r + 8)].entry)]->data;
        if (ahead.data_list) PrefetchLine(ahead.data_list.get());
        PrefetchLine(ahead.cluster.data());
      }
      visit(r);
    }
    return;
  }
  for (int32_t i = from; i < to; ++i) ForEachInTreeOrder(Child(kRoot, i), visit);
}

int32_t TDetailsTree::MiddleOfRoot() const {
  if (rows_.empty()) return 0;
  // Rows below each row, counted from the last row up (a parent's number
  // is below its children's).
  std::vector<int32_t> below(rows_.size(), 0);
  for (size_t r = rows_.size(); r-- > 1;) below[At(rows_[r].parent)] += below[r] + 1;
  const int32_t n = ChildCount(kRoot);
  int64_t so_far = 0;
  for (int32_t i = 0; i < n; ++i) {
    so_far += below[At(Child(kRoot, i))] + 1;
    if (2 * so_far >= below[kRoot]) return i + 1;
  }
  return n;
}

TDetailsTree::TFilterCounts TDetailsTree::Filter(T_WholeSkeinHolder& holder) {
  TFilterCounts c;
  c.total = Count();
  if (rows_.empty()) return c;
  std::vector<int32_t> order;
  order.reserve(rows_.size());
  ForEachInTreeOrder(kRoot, [&](int32_t r) { order.push_back(r); });
  std::vector<uint8_t> hide(rows_.size(), 0);
  TProgressClass& progress = Progress();
  progress.ThisPercent(0);
  const size_t n = order.size();
  for (size_t i = 1; i < n && !StopRequested(); ++i) {
    progress.ThisPercent(static_cast<int32_t>(i * 100 / n));
    MyYieldProcess();
    TStrAndClusterDetailsHolder& v = list_->Item(rows_[At(order[i])].entry);
    bool hide_it = true;
    holder.CheckOneRelation(v, v.data.links_str, hide_it);
    hide[At(order[i])] = hide_it ? 1 : 0;
    if (!hide_it) ++c.remaining;
  }
  if (c.remaining > 0) {
    // Ancestors come before their descendants: a row that stays shows them.
    for (size_t i = 1; i < n && !StopRequested(); ++i) {
      const int32_t r = order[i];
      rows_[At(r)].hidden = hide[At(r)];
      progress.ThisPercent(static_cast<int32_t>((n - i) * 100 / n));
      MyYieldProcess();
      if (!hide[At(r)])
        for (int32_t a = rows_[At(r)].parent; a >= 0; a = rows_[At(a)].parent)
          rows_[At(a)].hidden = 0;
    }
  }
  progress.ThisPercent(0);
  return c;
}

void TDetailsTree::Unhide() {
  for (TRow& r : rows_) r.hidden = 0;
}

std::vector<int32_t> TDetailsTree::SelectionSet(const std::vector<int32_t>& selected) const {
  std::vector<int32_t> set;
  for (int32_t s : selected) {
    if (s < 0 || s >= Count() || Hidden(s)) continue;
    // A hidden row's descendants are hidden too: a row that stays shows
    // its ancestors.
    ForEachInTreeOrder(s, [&](int32_t r) {
      MyYieldProcess();
      if (!Hidden(r)) set.push_back(r);
    });
  }
  return set;
}

}  // namespace skein
