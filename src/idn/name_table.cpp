#include "idn/name_table.hpp"

#include <algorithm>
#include <cstring>

#include "idn/a_label.hpp"

namespace idn {

size_t NameTable::KeyedHash::operator()(const std::string& name) const {
  uint64_t chunk[2] = {0, 0};
  size_t at = 0;
  uint64_t h = 0;
  bool first = true;
  do {
    const size_t n = std::min<size_t>(16, name.size() - at);
    chunk[0] = 0;
    chunk[1] = 0;
    std::memcpy(chunk, name.data() + at, n);
    h = first ? words::hash_head(key, chunk[0], chunk[1])
              : words::hash_next(key, words::hash_next(key, h, chunk[0]), chunk[1]);
    first = false;
    at += n;
  } while (at < name.size());
  return static_cast<size_t>(words::hash_next(key, h, name.size()));
}

NameTable::NameTable(const sidefiles::ForbiddenList& forbidden, int64_t capacity)
    : forbidden_(forbidden), capacity_(capacity), names_(0, KeyedHash{words::random_hash_key()}) {}

void NameTable::found(std::string_view name, std::string_view converted) {
  lookup_.assign(name);
  auto it = names_.find(lookup_);
  if (it == names_.end()) {
    Decision d;
    d.converted.assign(converted);
    if (!sidefiles::is_forbidden(forbidden_, converted)) {
      if (std::optional<std::string> label = a_label(name)) {
        d.label = std::move(*label);
        d.allowed = true;
      }
    }
    it = names_.emplace(lookup_, std::move(d)).first;
  }
  Decision& d = it->second;
  bool allowed = d.allowed;
  if (allowed && converted != d.converted)
    allowed = !sidefiles::is_forbidden(forbidden_, converted);
  if (!allowed) return;
  if (!d.in_table) {
    if (size_ >= capacity_) {
      overflowed_ = true;
      return;
    }
    d.in_table = true;
    ++size_;
  }
  ++d.count;
}

std::vector<CountedName> NameTable::by_count() const {
  std::vector<CountedName> counted;
  counted.reserve(static_cast<size_t>(size_));
  for (const auto& [name, d] : names_) {
    if (d.in_table) counted.push_back({name, d.label, d.count});
  }
  std::sort(counted.begin(), counted.end(), [](const CountedName& a, const CountedName& b) {
    return a.count != b.count ? a.count > b.count : a.name < b.name;
  });
  return counted;
}

}  // namespace idn
