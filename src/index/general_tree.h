// TGeneral_Tree: an unbalanced binary search tree of untyped item pointers.
//
// The tree never looks inside an item; the compare method orders items and
// four replaceable hooks decide what happens on a duplicate (found match),
// on insertion (added one), on an in-order visit (in order) and on deletion
// (deleting). Each hook field starts bound to this object's virtual of the
// same purpose, dispatched at call time, so a derived tree is mostly its
// overrides plus its compare method; owners may assign other callables at
// any time and whatever was assigned last stays in force.
//
// Ordering: for a sought or inserted item x and a node n, compare(x, n.this_)
// < 0 goes left, > 0 goes right, 0 is the match. The tree never rebalances:
// owners keep it shallow by seeding or by inserting in shuffled order.
//
// Traversal and deletion are iterative on a stack of 2,049 entries. A push
// that would bring it to 2,048 entries (more than 2,047 pending nodes, e.g.
// a chain of 2,048 left children) raises EMorvane "lopsided data: stack
// overflow in Tree". Insertion, lookup, traversal and deletion call
// MyYieldProcess(); handlers run from it must not touch a tree being walked.
//
// Hooks must not insert into or clear the tree they are called for while a
// walk of it runs; they may change or clear the visited node's this_.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace skein {

// One node per item. The item field cannot carry the keyword's name.
struct anything {
  void* this_ = nullptr;
  anything* left = nullptr;
  anything* right = nullptr;
};
using anything_ptr = anything*;

using TTreeArrayOfPointer = std::vector<void*>;
using Tarray_of_anything_ptr = std::vector<anything_ptr>;

// Negative if a sorts before b, 0 for the same key, positive otherwise.
using TCompare2FunctOfObject = std::function<int32_t(void* a, void* b)>;
using TDo_Something = std::function<void(anything_ptr& item)>;
// True: leave the item out.
using TFilterItOut = std::function<bool(anything_ptr& item)>;

class TGeneral_Tree {
 public:
  // An empty compare installs one that always answers 0 (every item then
  // equals the root).
  explicit TGeneral_Tree(TCompare2FunctOfObject compare = nullptr);
  // Deletes every node through the deleting hook, like Clear, but never
  // raises: a tree too lopsided for the bounded stack is still freed whole.
  // By the time this runs a derived object is gone, so the default hooks
  // reach only the base's empty virtuals: a derived tree whose deleting hook
  // frees items calls Clear() in its own destructor.
  virtual ~TGeneral_Tree();

  TGeneral_Tree(const TGeneral_Tree&) = delete;
  TGeneral_Tree& operator=(const TGeneral_Tree&) = delete;

  // Steers WhereIsApproxMatch; the base answers 0.
  virtual int32_t ApproxCompare(void* a, void* b);
  // Seed items are left out of BuildPtrArray; the base answers false.
  virtual bool IsASeed(void* a);
  virtual void Do_Found_Match(anything_ptr& item);
  virtual void Do_Added_One(anything_ptr& item);
  virtual void Do_In_Order(anything_ptr& item);
  virtual void Do_Deleting(anything_ptr& item);
  // Inserts the owner's seed keys; the base does nothing.
  virtual void Seed_Tree();
  // The hook that does nothing, for owners to install.
  static void Do_Nowt(anything_ptr& item);

  // Inserts new_one.this_. True if a node was added (counter and Modified
  // follow); false if an equal key was present, after the found-match hook
  // ran on the existing node. The added-one hook sees the new node with
  // new_one's left and right still in it; both are cleared after the hook.
  bool Add_One(anything& new_one);
  // As Add_One, answering the new node, or nullptr when the key was present.
  anything_ptr Add_OnePtr(anything& new_one);
  // As Add_One, but the search starts at nearest_find. Valid only directly
  // after a WhereIs for the same key that answered nullptr.
  bool Add_One_To_Nearest(anything& new_one);

  // The node whose item compares equal to new_one.this_, or nullptr.
  // nearest_find is left at the last node visited (unchanged on an empty
  // tree), i.e. the node under which an absent key would be inserted.
  anything_ptr WhereIs(anything& new_one);
  // As WhereIs but steered by ApproxCompare; nearest_find is not touched.
  anything_ptr WhereIsApproxMatch(anything& new_one);

  // Visits every node in ascending order with the stored in-order hook, or
  // with the given one; going runs from 1 to counter. Clears Modified first.
  void Traverse();
  void Traverse(TDo_Something do_in_order);

  // Deletes every node (deleting hook first, then the node, going counting
  // down from counter), empties both pointer arrays, sets counter to 0, the
  // root to nullptr and Modified. nearest_find is not reset. When the stack
  // overflows the nodes not yet deleted stay a valid tree (counter follows).
  void Clear();

  // Fills BuiltArray with the items in tree order (through Traverse),
  // leaving out items the filter (now the stored one) rejects and seeds.
  // Answers the number placed. A non-empty do_in_order_afterwards becomes
  // the stored in-order hook and is run over the array (TraverseArray).
  int32_t BuildPtrArray(TFilterItOut filter_out, TDo_Something do_in_order_afterwards);
  // Sorts BuiltArray with the compare method (not stable); the second form
  // first makes new_compare the compare method for good.
  void SortBuiltArray();
  void SortBuiltArray(TCompare2FunctOfObject new_compare);

  // going := 0; for each element: going += 1, and a non-null element is
  // handed to the stored in-order hook (a plain pointer inside a temporary
  // node whose this_ is the element).
  void TraverseArray(Tarray_of_anything_ptr& arr);
  void TraverseArray(const TTreeArrayOfPointer& arr);

  // Collects the items in tree order, sorts them with new_compare, then
  // visits them with new_do_in_order. Both stay the tree's compare method
  // and stored in-order hook afterwards.
  void TraverseReordering(TCompare2FunctOfObject new_compare, TDo_Something new_do_in_order);

  // Optionally clears this tree, traverses another with
  // anothers_do_in_order (which stays its in-order hook and is expected to
  // add into this tree), then optionally clears the other. another must not
  // be this tree.
  void CopyFrom(TGeneral_Tree& another, TDo_Something anothers_do_in_order, bool clear_self,
                bool clear_another);

  anything_ptr Root() const { return froot; }
  const TTreeArrayOfPointer& BuiltArray() const { return fBuiltPtrArray; }
  bool Modified() const { return fModified; }
  void SetModified(bool value) { fModified = value; }

  const TFilterItOut& FilteredOut() const { return fFilterItOut; }
  void SetFilteredOut(TFilterItOut f) { fFilterItOut = std::move(f); }
  const TDo_Something& DoFoundMatchFunction() const { return fDoFoundMatchFunct; }
  void SetDoFoundMatchFunction(TDo_Something f) { fDoFoundMatchFunct = std::move(f); }
  const TDo_Something& DoInOrderFunction() const { return fDoInOrderFunct; }
  void SetDoInOrderFunction(TDo_Something f) { fDoInOrderFunct = std::move(f); }
  const TDo_Something& DoAddedOneFunction() const { return fDoAddedOneFunct; }
  void SetDoAddedOneFunction(TDo_Something f) { fDoAddedOneFunct = std::move(f); }
  const TDo_Something& DoDeletingFunction() const { return fDoDeletingFunct; }
  void SetDoDeletingFunction(TDo_Something f) { fDoDeletingFunct = std::move(f); }
  const TCompare2FunctOfObject& CompareFunction() const { return fCompareFunct; }
  void SetCompareFunction(TCompare2FunctOfObject f) { fCompareFunct = std::move(f); }

  // Last node visited by the most recent WhereIs.
  anything_ptr nearest_find = nullptr;
  // Number of nodes.
  int32_t counter = 0;
  // Position during a traversal, deletion or array visit (progress display).
  int32_t going = 0;
  // Number of items placed by the last BuildPtrArray.
  int32_t built_len = 0;
  // Spare node record that owners fill and pass to Add_One or WhereIs.
  anything current{};

 protected:
  TTreeArrayOfPointer fBuiltPtrArray;
  TTreeArrayOfPointer fReorderPtrArray;
  bool fModified = false;
  TFilterItOut fFilterItOut;
  TDo_Something fDoFoundMatchFunct;
  TDo_Something fDoInOrderFunct;
  TDo_Something fDoAddedOneFunct;
  TDo_Something fDoDeletingFunct;
  TCompare2FunctOfObject fCompareFunct;
  anything_ptr froot = nullptr;

 private:
  anything_ptr Insert(anything& new_one, anything_ptr start);
  // bounded: raise on overflow (Clear); otherwise the stack grows (destructor).
  void DeleteAllNodes(bool bounded);
};

}  // namespace skein
