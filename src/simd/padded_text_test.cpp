#include "simd/padded_text.hpp"

#include <gtest/gtest.h>

#include <string>

namespace simd {
namespace {

// Each sealed state must show the text and then PADDING fill bytes, nothing of an older text.
void expect_sealed(const PaddedText& padded, std::string_view text, char fill) {
  ASSERT_TRUE(padded.sealed());
  EXPECT_EQ(padded.size(), text.size());
  EXPECT_EQ(padded.text(), text);
  const std::string after(padded.data() + text.size(), PADDING);
  EXPECT_EQ(after, std::string(PADDING, fill));
}

TEST(PaddedText, SealedTextIsFollowedByItsFillByte) {
  for (const char fill : {' ', '\0'}) {
    PaddedText padded(fill);
    padded.seal();
    expect_sealed(padded, "", fill);

    padded.open().append("eins zwei");
    EXPECT_FALSE(padded.sealed());
    EXPECT_EQ(padded.size(), 9u);
    padded.seal();
    padded.seal();  // sealing again adds no second padding
    expect_sealed(padded, "eins zwei", fill);

    // Opening takes the padding away, so that appended text follows the text itself.
    padded.open() += " drei";
    padded.seal();
    expect_sealed(padded, "eins zwei drei", fill);

    // The text may change in place while sealed; the padding stays.
    padded.data()[0] = 'E';
    expect_sealed(padded, "Eins zwei drei", fill);

    padded.clear();
    EXPECT_FALSE(padded.sealed());
    EXPECT_TRUE(padded.empty());
    padded.open().append("x");
    padded.seal();
    expect_sealed(padded, "x", fill);

    expect_sealed(PaddedText("vier", fill), "vier", fill);
  }
}

}  // namespace
}  // namespace simd
