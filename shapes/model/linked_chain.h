#pragma once
// The model's lists are chains of items linked through their `next` pointers, each item owned by
// the chain.

// Deletes every item of the chain that starts at first and leaves first null.
template <class T>
void DeleteChain(T*& first) {
  while (first) {
    T* following = first->next;
    delete first;
    first = following;
  }
}
