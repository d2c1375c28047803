// An allocator whose containers leave the new elements of resize() unwritten: for arrays that
// several threads fill at once, each its own range, so that the memory is neither zeroed
// first nor backed by the system on the one thread that sizes it. Values given (push_back,
// resize with a value) are written as with std::allocator.
#pragma once

#include <memory>
#include <new>
#include <type_traits>

namespace text {

template <class T>
class OverwriteAllocator : public std::allocator<T> {
 public:
  template <class U>
  struct rebind {
    using other = OverwriteAllocator<U>;
  };

  OverwriteAllocator() = default;
  template <class U>
  explicit OverwriteAllocator(const OverwriteAllocator<U>&) noexcept {}

  // Default-initialization: for a trivial type, nothing is written.
  template <class U>
  void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(p)) U;
  }
};

}  // namespace text
