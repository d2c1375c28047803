// A growable byte buffer that always has PADDING readable and writable bytes after its data, so
// that window loops may run over its end.
//
// Invariants: data() points to at least size() + PADDING bytes; the padding bytes are zero when
// the buffer grows into them, but may hold anything once the caller has written past size().
#pragma once

#include <cstddef>
#include <vector>

#include "simd/padding.hpp"

namespace simd {

class PaddedBuffer {
 public:
  PaddedBuffer() : bytes_(PADDING) {}

  char* data() { return bytes_.data(); }
  const char* data() const { return bytes_.data(); }
  size_t size() const { return bytes_.size() - PADDING; }
  bool empty() const { return size() == 0; }

  // Keeps the first min(size(), n) bytes; the new ones are zero.
  void resize(size_t n) { bytes_.resize(n + PADDING); }

 private:
  std::vector<char> bytes_;
};

}  // namespace simd
