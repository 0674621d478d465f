#pragma once
// Lists whose items keep their own place in a member: an item leaves by having the last one
// moved into its place, so joining and leaving cost no walk, and the order is not kept.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

template <class T>
void enlist(std::vector<T*>& list, T& item, std::size_t T::*place) {
  item.*place = list.size();
  list.push_back(&item);
}

// The same for a list of records about the items: `item_of` names a record's item. An item that
// is not in the list is left alone.
template <class R, class T, class ItemOf>
void unlist_by(std::vector<R>& list, T& item, std::size_t T::*place, ItemOf item_of) {
  std::size_t i = item.*place;
  if (i >= list.size() || item_of(list[i]) != &item) return;
  list[i] = list.back();
  item_of(list[i])->*place = i;
  list.pop_back();
  item.*place = SIZE_MAX;
}

template <class T>
void unlist(std::vector<T*>& list, T& item, std::size_t T::*place) {
  unlist_by(list, item, place, [](T* p) { return p; });
}

}  // namespace eng
