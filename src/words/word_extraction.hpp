// Cuts converted text into words at spaces, hands the words that hold a byte outside
// ALLOWED_CHARS to the sink as rejected, and every hyphen variant of the others that meets the
// candidate rules as a candidate to count.
#pragma once

#include "intake/converted_text.hpp"
#include "words/word_sink.hpp"

namespace words {

// Examines the words of one piece of converted text. Pieces are separate, the whole converted
// text is the pieces joined by spaces, but for a word that goes on from one piece to the next
// (ConvertedText::begins_in_word, ends_in_word): its parts go to the sink as they come, for it
// to examine the word whole (long_word.hpp). `nonumber`: words with a digit are no candidates.
void extract_words(const intake::ConvertedText& converted, bool nonumber, WordSink& sink);

}  // namespace words
