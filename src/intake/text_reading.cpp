#include "intake/text_reading.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "intake/input_file.hpp"
#include "intake/utf16_decoding.hpp"
#include "intake/utf8_detection.hpp"
#include "simd/window.hpp"
#include "text/spare_thread.hpp"

namespace intake {

namespace {

constexpr std::string_view WINDOWS_LETTERS = "\xC4\xD6\xDC\xDF\xE4\xF6\xFC\x93";
constexpr std::string_view DOS_LETTERS = "\x81\x84\x8E\x94\x99\x9A\xE1";

enum LetterKind : uint8_t { OTHER, WINDOWS_LETTER, DOS_LETTER };

constexpr std::array<uint8_t, 256> make_letter_kinds() {
  std::array<uint8_t, 256> kinds{};
  for (char c : WINDOWS_LETTERS) kinds[static_cast<unsigned char>(c)] = WINDOWS_LETTER;
  for (char c : DOS_LETTERS) kinds[static_cast<unsigned char>(c)] = DOS_LETTER;
  return kinds;
}

constexpr std::array<uint8_t, 256> LETTER_KINDS = make_letter_kinds();

}  // namespace

void count_code_page_letters(std::string_view data, CodePageLetters& letters) {
  // Only the bytes from 0x80 on can be letters of either kind: a window at a time, they are
  // found from its high bits and looked up one by one.
  int64_t windows = 0;
  int64_t dos = 0;
  const auto count = [&](unsigned char b) {
    const uint8_t kind = LETTER_KINDS[b];
    windows += kind == WINDOWS_LETTER;
    dos += kind == DOS_LETTER;
  };
  size_t at = 0;
  for (; at + simd::WINDOW_SIZE <= data.size(); at += simd::WINDOW_SIZE) {
    const char* window = data.data() + at;
    for (uint64_t high = simd::high_bits(window); high != 0; high &= high - 1) {
      count(static_cast<unsigned char>(window[std::countr_zero(high)]));
    }
  }
  for (; at < data.size(); ++at) count(static_cast<unsigned char>(data[at]));
  letters.windows += windows;
  letters.dos += dos;
}

bool is_windows_text(const CodePageLetters& letters) {
  return letters.windows > 0 && letters.windows >= letters.dos;
}

namespace {

constexpr size_t LOOK_READ_SIZE = 1 << 20;
constexpr char END_OF_DATA = 0x1A;

bool is_continuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Looks at the next bytes of the data, of which the first `skip` are left out of the UTF-8
// check; returns false when the data ends among them.
bool look_at_bytes(std::string_view data, size_t skip, PartLook& look) {
  const size_t stop = data.find(END_OF_DATA);
  if (stop != std::string_view::npos) data = data.substr(0, stop);
  feed_utf8(look.check, data.substr(std::min(skip, data.size())));
  count_code_page_letters(data, look.letters);
  look.data_ends = stop != std::string_view::npos;
  return !look.data_ends;
}

// Looks at the bytes from `begin` to `end`. The UTF-8 check of a part that does not start the
// file starts after the continuation bytes (at most three) at its start, which the part before
// it checks: that one goes on over the continuation bytes after its end, as many as the next
// part skips.
void look_at_part(const InputFile& file, uint64_t begin, uint64_t end, PartLook& look) {
  const std::unique_ptr<char[]> buffer(new char[LOOK_READ_SIZE]);  // not filled: reads fill it
  const auto leading_continuations = [&](uint64_t at) {
    char head[3];
    const size_t got = file.read_at(at, head, std::min<uint64_t>(3, file.size() - at));
    size_t n = 0;
    while (n < got && is_continuation(head[n])) ++n;
    return n;
  };
  size_t skipped = begin > 0 ? leading_continuations(begin) : 0;
  const size_t extension = end < file.size() ? leading_continuations(end) : 0;
  for (uint64_t at = begin; at < end;) {
    const size_t want = static_cast<size_t>(std::min<uint64_t>(LOOK_READ_SIZE, end - at));
    const size_t n = file.read_at(at, buffer.get(), want);
    const size_t skip = std::min(skipped, n);
    skipped -= skip;
    if (!look_at_bytes(std::string_view(buffer.get(), n), skip, look)) return;
    if (n < want) {
      look.data_ends = true;
      return;
    }
    at += n;
  }
  if (extension > 0 && !look.check.broken) {
    char tail[3];
    const size_t n = file.read_at(end, tail, extension);
    feed_utf8(look.check, std::string_view(tail, n));
  }
}

// Looks at the next code units of UTF-16 data, `high` the place of a unit's upper byte; returns
// false once the look has ended. Decoded, the data is well-formed UTF-8, ends at the first U+001A
// (no surrogate holds it), and holds a byte of 0x80 or above exactly where a unit of 0x80 or above
// comes before that (every surrogate, paired or not, gives one); it holds none of the code page
// letters, which are bytes of 0x80 or above. So the look needs only the units, not their decoded
// form, and ends at the first unit of 0x80 or above.
bool look_at_units(std::string_view units, size_t high, PartLook& look) {
  const char* p = units.data();
  for (size_t i = 0; i + 1 < units.size(); i += 2) {
    const auto upper = static_cast<unsigned char>(p[i + high]);
    const auto lower = static_cast<unsigned char>(p[i + 1 - high]);
    if (upper == 0 && lower == END_OF_DATA) {
      look.data_ends = true;
      return false;
    }
    if (upper != 0 || lower >= 0x80) {
      // Then the file is UTF-8 text, wherever its data ends after this.
      look.check.high_byte = true;
      return false;
    }
  }
  return true;
}

size_t upper_byte(ByteOrder order) {
  return order == ByteOrder::little_endian ? 1 : 0;
}

// The code units of a UTF-16 file from `begin` to `end` (both at the start of a unit).
void look_at_utf16_part(const InputFile& file, ByteOrder order, uint64_t begin, uint64_t end,
                        PartLook& look) {
  const std::unique_ptr<char[]> buffer(new char[LOOK_READ_SIZE]);  // not filled: reads fill it
  for (uint64_t at = begin; at < end;) {
    const size_t want = static_cast<size_t>(std::min<uint64_t>(LOOK_READ_SIZE, end - at));
    const size_t n = file.read_at(at, buffer.get(), want) & ~size_t{1};
    if (!look_at_units(std::string_view(buffer.get(), n), upper_byte(order), look)) return;
    if (n < want) {
      look.data_ends = true;
      return;
    }
    at += n;
  }
}

// The parts up to the one in which the data ends.
TextReading reading_of(std::span<const PartLook> looks) {
  bool maybe_utf8 = true;
  bool high_byte = false;
  CodePageLetters letters;
  for (const PartLook& look : looks) {
    maybe_utf8 = maybe_utf8 && !look.check.broken && look.check.pending == 0;
    high_byte = high_byte || look.check.high_byte;
    letters.windows += look.letters.windows;
    letters.dos += look.letters.dos;
    if (look.data_ends) break;
  }
  if (maybe_utf8 && high_byte) return TextReading::utf8;
  return is_windows_text(letters) ? TextReading::windows : TextReading::bytes;
}

}  // namespace

void StreamLook::feed(std::string_view data) {
  if (!head_known_) {
    const size_t n = std::min(UTF16_MARK_SIZE - head_.size(), data.size());
    head_.append(data.substr(0, n));
    data.remove_prefix(n);
    if (head_.size() < UTF16_MARK_SIZE) return;
    head_known_ = true;
    utf16_ = utf16_byte_order(head_);
    if (!utf16_) look(head_);  // no mark: the first bytes are data
  }
  look(data);
}

void StreamLook::look(std::string_view data) {
  if (done() || data.empty()) return;
  if (!utf16_) {
    look_at_bytes(data, 0, look_);
    return;
  }
  const size_t high = upper_byte(*utf16_);
  if (!odd_.empty()) {
    odd_ += data.front();
    data.remove_prefix(1);
    const bool goes_on = look_at_units(odd_, high, look_);
    odd_.clear();
    if (!goes_on) return;
  }
  const size_t whole = data.size() & ~size_t{1};
  if (!look_at_units(data.substr(0, whole), high, look_)) return;
  if (whole < data.size()) odd_ = data.back();
}

TextReading StreamLook::reading() {
  // Data shorter than a mark is no UTF-16.
  if (!head_known_) {
    head_known_ = true;
    look(head_);
  }
  return reading_of(std::span<const PartLook>(&look_, 1));
}

TextReading StreamLook::guess() const {
  StreamLook so_far = *this;
  so_far.look_.check.pending = 0;
  return so_far.reading();
}

TextReading decide_reading(const std::string& path, int threads) {
  InputFile file;
  file.open(path);
  return decide_reading(file, threads);
}

TextReading decide_reading(const InputFile& file, int threads) {
  if (!file.is_open()) return TextReading::bytes;
  if (const std::optional<TextReading> looked = file.looked_reading()) return *looked;
  char head[UTF16_MARK_SIZE];
  const std::optional<ByteOrder> utf16 =
      utf16_byte_order(std::string_view(head, file.read_at(0, head, sizeof head)));
  // A UTF-16 file is looked at from its first unit after the mark to its last whole one, in
  // parts that begin with a unit.
  const uint64_t first = utf16 ? UTF16_MARK_SIZE : 0;
  const uint64_t size = utf16 ? file.size() & ~uint64_t{1} : file.size();
  // Parts of at least a few reads, so that a small file is looked at by one thread.
  const auto parts = static_cast<size_t>(std::clamp<uint64_t>(
      (size - first) / (4 * LOOK_READ_SIZE), 1, static_cast<uint64_t>(std::max(threads, 1))));
  std::vector<PartLook> looks(parts);
  // The last part takes the bytes that do not divide evenly.
  const auto part_begin = [&](size_t i) -> uint64_t {
    if (i == parts) return size;
    const uint64_t begin = first + (size - first) / parts * i;
    return utf16 ? begin & ~uint64_t{1} : begin;
  };
  const auto look = [&](size_t i) {
    if (utf16) {
      look_at_utf16_part(file, *utf16, part_begin(i), part_begin(i + 1), looks[i]);
    } else {
      look_at_part(file, part_begin(i), part_begin(i + 1), looks[i]);
    }
  };
  text::run_parts(parts, look);
  return reading_of(looks);
}

}  // namespace intake
