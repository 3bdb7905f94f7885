#include "index/general_tree.h"

#include <utility>

#include "runtime/errors.h"
#include "runtime/yield.h"

namespace skein {

namespace {

constexpr const char* kLopsided = "lopsided data: stack overflow in Tree";

// The walk stack: 2,049 entries, of which at most 2,047 may be pending.
// An unbounded stack grows on demand instead.
class TNodeStack {
 public:
  static constexpr size_t kEntries = 2049;
  static constexpr size_t kOverflowAt = 2048;

  explicit TNodeStack(bool bounded) : bounded_(bounded) { nodes_.reserve(kEntries); }

  // False, leaving the stack as it was, when the push would overflow.
  bool Push(anything_ptr node) {
    if (bounded_ && nodes_.size() + 1 >= kOverflowAt) return false;
    nodes_.push_back(node);
    return true;
  }
  anything_ptr Pop() {
    anything_ptr node = nodes_.back();
    nodes_.pop_back();
    return node;
  }
  bool Empty() const { return nodes_.empty(); }
  std::vector<anything_ptr>& Nodes() { return nodes_; }

 private:
  bool bounded_;
  std::vector<anything_ptr> nodes_;
};

void QuickSort(TTreeArrayOfPointer& arr, int32_t lo, int32_t hi,
               const TCompare2FunctOfObject& compare) {
  int32_t i = lo;
  int32_t j = hi;
  void* pivot = arr[(lo + hi) / 2];
  do {
    while (compare(arr[i], pivot) < 0) ++i;
    while (compare(pivot, arr[j]) < 0) --j;
    if (i <= j) {
      std::swap(arr[i], arr[j]);
      ++i;
      --j;
    }
  } while (i <= j);
  if (lo < j) QuickSort(arr, lo, j, compare);
  if (i < hi) QuickSort(arr, i, hi, compare);
}

void SortWhole(TTreeArrayOfPointer& arr, const TCompare2FunctOfObject& compare) {
  if (arr.size() < 2) return;
  QuickSort(arr, 0, static_cast<int32_t>(arr.size()) - 1, compare);
}

}  // namespace

TGeneral_Tree::TGeneral_Tree(TCompare2FunctOfObject compare) {
  if (compare) {
    fCompareFunct = std::move(compare);
  } else {
    fCompareFunct = [](void*, void*) { return int32_t{0}; };
  }
  // The lambdas dispatch through this at call time, so a derived class's
  // overrides are reached once its construction has finished.
  fDoFoundMatchFunct = [this](anything_ptr& item) { Do_Found_Match(item); };
  fDoDeletingFunct = [this](anything_ptr& item) { Do_Deleting(item); };
  fDoAddedOneFunct = [this](anything_ptr& item) { Do_Added_One(item); };
  fDoInOrderFunct = [this](anything_ptr& item) { Do_In_Order(item); };
}

TGeneral_Tree::~TGeneral_Tree() {
  DeleteAllNodes(false);
}

int32_t TGeneral_Tree::ApproxCompare(void*, void*) {
  return 0;
}
bool TGeneral_Tree::IsASeed(void*) {
  return false;
}
void TGeneral_Tree::Do_Found_Match(anything_ptr&) {}
void TGeneral_Tree::Do_Added_One(anything_ptr&) {}
void TGeneral_Tree::Do_In_Order(anything_ptr&) {}
void TGeneral_Tree::Do_Deleting(anything_ptr&) {}
void TGeneral_Tree::Seed_Tree() {}
void TGeneral_Tree::Do_Nowt(anything_ptr&) {}

anything_ptr TGeneral_Tree::Insert(anything& new_one, anything_ptr start) {
  MyYieldProcess();
  anything_ptr last = nullptr;
  for (anything_ptr node = start; node != nullptr;) {
    MyYieldProcess();
    last = node;
    const int32_t c = fCompareFunct(new_one.this_, node->this_);
    if (c == 0) {
      anything_ptr existing = node;
      fDoFoundMatchFunct(existing);
      return nullptr;
    }
    node = c < 0 ? node->left : node->right;
  }
  anything_ptr added = new anything(new_one);
  fDoAddedOneFunct(added);
  added->left = nullptr;
  added->right = nullptr;
  if (last == nullptr) {
    froot = added;
  } else if (fCompareFunct(new_one.this_, last->this_) < 0) {
    last->left = added;
  } else {
    last->right = added;
  }
  ++counter;
  fModified = true;
  return added;
}

bool TGeneral_Tree::Add_One(anything& new_one) {
  return Insert(new_one, froot) != nullptr;
}

anything_ptr TGeneral_Tree::Add_OnePtr(anything& new_one) {
  return Insert(new_one, froot);
}

bool TGeneral_Tree::Add_One_To_Nearest(anything& new_one) {
  // On an empty tree nearest_find may be stale: the item becomes the root.
  anything_ptr start = froot == nullptr ? nullptr : nearest_find != nullptr ? nearest_find : froot;
  return Insert(new_one, start) != nullptr;
}

anything_ptr TGeneral_Tree::WhereIs(anything& new_one) {
  MyYieldProcess();
  for (anything_ptr node = froot; node != nullptr;) {
    MyYieldProcess();
    nearest_find = node;
    const int32_t c = fCompareFunct(new_one.this_, node->this_);
    if (c == 0) return node;
    node = c < 0 ? node->left : node->right;
  }
  return nullptr;
}

anything_ptr TGeneral_Tree::WhereIsApproxMatch(anything& new_one) {
  MyYieldProcess();
  for (anything_ptr node = froot; node != nullptr;) {
    MyYieldProcess();
    const int32_t c = ApproxCompare(new_one.this_, node->this_);
    if (c == 0) return node;
    node = c < 0 ? node->left : node->right;
  }
  return nullptr;
}

void TGeneral_Tree::Traverse() {
  Traverse(fDoInOrderFunct);
}

void TGeneral_Tree::Traverse(TDo_Something do_in_order) {
  fModified = false;
  if (froot == nullptr) return;
  going = 0;
  TNodeStack stack(true);
  anything_ptr node = froot;
  while (node != nullptr || !stack.Empty()) {
    MyYieldProcess();
    for (; node != nullptr; node = node->left) {
      if (!stack.Push(node)) throw EMorvane(kLopsided);
    }
    if (!stack.Empty()) {
      anything_ptr visited = stack.Pop();
      node = visited->right;
      ++going;
      MyYieldProcess();
      do_in_order(visited);
    }
  }
}

void TGeneral_Tree::DeleteAllNodes(bool bounded) {
  going = counter;
  TNodeStack stack(bounded);
  anything_ptr node = froot;
  while (node != nullptr || !stack.Empty()) {
    MyYieldProcess();
    for (; node != nullptr; node = node->left) {
      if (stack.Push(node)) continue;
      // Relink what is left into a valid tree before raising: in order it is
      // node's subtree, then each pending node followed by its right subtree.
      std::vector<anything_ptr>& pending = stack.Nodes();
      anything_ptr below = node;
      for (auto it = pending.rbegin(); it != pending.rend(); ++it) {
        (*it)->left = below;
        below = *it;
      }
      froot = below;
      counter = going;
      throw EMorvane(kLopsided);
    }
    if (!stack.Empty()) {
      anything_ptr doomed = stack.Pop();
      node = doomed->right;
      --going;
      anything_ptr item = doomed;
      fDoDeletingFunct(item);
      delete doomed;
    }
  }
  froot = nullptr;
  fReorderPtrArray.clear();
}

void TGeneral_Tree::Clear() {
  fModified = true;
  DeleteAllNodes(true);
  fBuiltPtrArray.clear();
  counter = 0;
}

int32_t TGeneral_Tree::BuildPtrArray(TFilterItOut filter_out,
                                     TDo_Something do_in_order_afterwards) {
  fFilterItOut = std::move(filter_out);
  fBuiltPtrArray.assign(static_cast<size_t>(counter), nullptr);
  built_len = 0;
  Traverse([this](anything_ptr& item) {
    if (fFilterItOut && fFilterItOut(item)) return;
    if (IsASeed(item->this_)) return;
    fBuiltPtrArray[static_cast<size_t>(built_len++)] = item->this_;
  });
  fBuiltPtrArray.resize(static_cast<size_t>(built_len));
  if (do_in_order_afterwards) {
    fDoInOrderFunct = std::move(do_in_order_afterwards);
    TraverseArray(fBuiltPtrArray);
  }
  return built_len;
}

void TGeneral_Tree::SortBuiltArray() {
  SortWhole(fBuiltPtrArray, fCompareFunct);
}

void TGeneral_Tree::SortBuiltArray(TCompare2FunctOfObject new_compare) {
  fCompareFunct = std::move(new_compare);
  SortBuiltArray();
}

void TGeneral_Tree::TraverseArray(Tarray_of_anything_ptr& arr) {
  const TDo_Something hook = fDoInOrderFunct;
  going = 0;
  for (size_t i = 0; i < arr.size(); ++i) {
    ++going;
    if (arr[i] != nullptr) hook(arr[i]);
  }
}

void TGeneral_Tree::TraverseArray(const TTreeArrayOfPointer& arr) {
  const TDo_Something hook = fDoInOrderFunct;
  going = 0;
  for (size_t i = 0; i < arr.size(); ++i) {
    ++going;
    if (arr[i] == nullptr) continue;
    anything temporary{arr[i], nullptr, nullptr};
    anything_ptr item = &temporary;
    hook(item);
  }
}

void TGeneral_Tree::TraverseReordering(TCompare2FunctOfObject new_compare,
                                       TDo_Something new_do_in_order) {
  fReorderPtrArray.assign(static_cast<size_t>(counter), nullptr);
  fCompareFunct = std::move(new_compare);
  Traverse([this](anything_ptr& item) {
    fReorderPtrArray[static_cast<size_t>(going - 1)] = item->this_;
    current.this_ = item->this_;
  });
  SortWhole(fReorderPtrArray, fCompareFunct);
  fDoInOrderFunct = std::move(new_do_in_order);
  TraverseArray(fReorderPtrArray);
}

void TGeneral_Tree::CopyFrom(TGeneral_Tree& another, TDo_Something anothers_do_in_order,
                             bool clear_self, bool clear_another) {
  if (clear_self) Clear();
  another.SetDoInOrderFunction(std::move(anothers_do_in_order));
  another.Traverse();
  if (clear_another) another.Clear();
}

}  // namespace skein
