/*
 * Gathers names with their counts, so that apply() can pass each distinct pair to the table once
 * with its sum. The bytes of the pairs lie one after the other in bytes_; found_ holds offsets
 * into it and index_ holds views of it, so clear() has to empty all three.
 */
#include "idn/found_names.hpp"

namespace idn {

void FoundNames::clear() {
  bytes_.clear();
  found_.clear();
  index_.clear();
}

void FoundNames::found(std::string_view name, std::string_view converted) {
  // For "müller" and "mueller" the key has 7 + 1 + 7 = 15 bytes.
  key_.assign(name);
  key_.push_back('\0');
  key_.append(converted);
  if (const auto it = index_.find(key_); it != index_.end()) {
    ++found_[it->second].count;
    return;
  }
  // The keys point into bytes_, which must not move while they do.
  if (bytes_.size() + key_.size() > bytes_.capacity()) {
    // Reserving twice what is needed keeps these rebuilds rare. The offsets in found_ stay right
    // when the bytes move, so the index can be made anew from them.
    bytes_.reserve(2 * (bytes_.size() + key_.size()));
    index_.clear();
    for (size_t i = 0; i < found_.size(); ++i) {
      const Found& f = found_[i];
      index_.emplace(std::string_view(bytes_.data() + f.at, f.name_length + 1 + f.converted_length),
                     i);
    }
  }
  const size_t at = bytes_.size();
  bytes_.append(key_);
  found_.push_back({at, static_cast<uint32_t>(name.size()), static_cast<uint32_t>(converted.size()),
                    1, name_hash(name)});
  index_.emplace(std::string_view(bytes_.data() + at, key_.size()), found_.size() - 1);
}

void FoundNames::apply(NameTable& table) const {
  for (const Found& f : found_) {
    const char* p = bytes_.data() + f.at;
    table.found(std::string_view(p, f.name_length), f.hash,
                std::string_view(p + f.name_length + 1, f.converted_length), f.count);
  }
}

}  // namespace idn
