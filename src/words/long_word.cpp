/*
 * Gathers a word that arrives in parts and hands its outcome to a sink when the last part comes.
 * Each part goes two ways: its bytes are kept in memory or in a file, to be read back if the word
 * is rejected, and its short form is extended while variants are still possible. The end of the
 * word makes the variants or the rejection, then resets the state so that the same object takes
 * the next word.
 */
#include "words/long_word.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "simd/padding.hpp"
#include "text/byte_sets.hpp"
#include "text/posix_io.hpp"
#include "words/candidate_rules.hpp"

namespace words {

namespace {

constexpr size_t LONGEST_VARIANT = 63;
constexpr size_t READ_BACK = 1 << 20;

int write_at(int fd, std::string_view bytes, uint64_t at) {
  // pwrite may take fewer bytes than asked, so the rest is written from where it stopped.
  while (!bytes.empty()) {
    const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(at));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    bytes.remove_prefix(static_cast<size_t>(n));
    at += static_cast<uint64_t>(n);
  }
  return 0;
}

}  // namespace

LongWord::~LongWord() {
  if (file_ >= 0) ::close(file_);
}

void LongWord::keep(std::string_view bytes) {
  // After a failure the rest of the word is not kept; read() reports the error instead of giving a
  // word with a gap.
  if (file_error_ != 0) return;
  if (in_file_ == 0 && held_.size() + bytes.size() <= memory_) {
    held_.append(bytes);
    return;
  }
  if (file_ < 0) {
    file_ = text::create_unnamed_file();
    if (file_ < 0) {
      file_error_ = errno;
      return;
    }
  }
  if (in_file_ == 0 && !held_.empty()) {
    file_error_ = write_at(file_, held_, 0);
    // From here a nonzero in_file_ sends later parts to the file too, even small ones, which keeps
    // the bytes in order.
    in_file_ = held_.size();
    held_.clear();
  }
  if (file_error_ == 0) file_error_ = write_at(file_, bytes, in_file_);
  in_file_ += bytes.size();
}

int LongWord::read(const std::function<void(std::string_view)>& put) const {
  if (file_error_ != 0) return file_error_;
  if (in_file_ == 0) {
    put(held_);
    return 0;
  }
  std::string chunk(READ_BACK, '\0');
  for (uint64_t at = 0; at < in_file_;) {
    const size_t want = static_cast<size_t>(std::min<uint64_t>(READ_BACK, in_file_ - at));
    const ssize_t n = ::pread(file_, chunk.data(), want, static_cast<off_t>(at));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    // The file is shorter than in_file_ says; without this the loop would never end.
    if (n == 0) return EIO;
    put(std::string_view(chunk.data(), static_cast<size_t>(n)));
    at += static_cast<uint64_t>(n);
  }
  return 0;
}

void LongWord::add_to_short_form(std::string_view bytes) {
  size_t others = 0;
  uint8_t classes = 0;
  for (const char c : bytes) {
    others += c != '-';
    classes |= text::byte_class(c);
  }
  classes_ |= classes;
  others_ += others;
  // The count stays above the bound until the word ends, so add() makes no further call here and
  // finish() makes no variants.
  if (others_ > LONGEST_VARIANT) {
    short_form_.clear();
    return;
  }
  // Of the part's hyphens, those before its last 63 stand in no variant that fits.
  size_t from = bytes.size();
  size_t hyphens = 0;
  while (from > 0 && hyphens < LONGEST_VARIANT) hyphens += bytes[--from] == '-';
  for (size_t i = 0; i < from; ++i) {
    if (bytes[i] != '-') short_form_.push_back(bytes[i]);
  }
  short_form_.append(bytes.substr(from));
  short_hyphens_ += hyphens;
  // The oldest hyphens go first, as in the variants: with 60 held and 5 more in this part, the
  // first two are erased.
  for (; short_hyphens_ > LONGEST_VARIANT; --short_hyphens_) {
    short_form_.erase(short_form_.find('-'), 1);
  }
}

void LongWord::add(const WordPart& part, bool nonumber, WordSink& sink) {
  keep(part.bytes);
  if (!part.disallowed.empty()) {
    disallowed_ = true;
    character_.assign(part.disallowed);
    code_ = part.code;
  }
  if (!disallowed_ && others_ <= LONGEST_VARIANT) add_to_short_form(part.bytes);
  if (part.ends) finish(nonumber, sink);
}

void LongWord::finish(bool nonumber, WordSink& sink) {
  if (disallowed_) {
    // The sink can read the bytes back during this call; they are dropped below.
    sink.reject_long(character_, code_, *this);
  } else if (others_ <= LONGEST_VARIANT && (classes_ & text::IS_LETTER) &&
             !(nonumber && (classes_ & text::IS_DIGIT))) {
    // The variants back to back, each at most 63 bytes, and the padding that the table reads.
    char variants[(LONGEST_VARIANT + 1) * (LONGEST_VARIANT + 1) + simd::PADDING];
    // Up to 63 hyphens give up to 64 variants, the last one without any.
    WordSpan spans[LONGEST_VARIANT + 1];
    size_t n = 0;
    size_t used = 0;
    std::string variant = short_form_;
    do {
      if (has_candidate_shape(variant)) {
        std::memcpy(variants + used, variant.data(), variant.size());
        spans[n++] = WordSpan{variants + used, variant.size()};
        used += variant.size();
      }
    } while (drop_first_hyphen(variant));
    std::memset(variants + used, 0, simd::PADDING);
    if (n > 0) sink.count(spans, n);
  }
  classes_ = 0;
  disallowed_ = false;
  character_.clear();
  others_ = 0;
  short_form_.clear();
  short_hyphens_ = 0;
  held_.clear();
  if (in_file_ > 0 && ::ftruncate(file_, 0) != 0) {
    // What stays in the file is written over by the next word.
  }
  in_file_ = 0;
  file_error_ = 0;
}

}  // namespace words
