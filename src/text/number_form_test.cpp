/*
 * Pins the printed form of integers and doubles, including both ends of the 64-bit range.
 */
#include "text/number_form.hpp"

#include <gtest/gtest.h>

namespace text {
namespace {

TEST(NumberForm, SignPositionThenDigits) {
  EXPECT_EQ(number_form(int64_t{12}), " 12");
  EXPECT_EQ(number_form(int64_t{5}), " 5");
  EXPECT_EQ(number_form(int64_t{0}), " 0");
  EXPECT_EQ(number_form(int64_t{-12}), "-12");
  EXPECT_EQ(number_form(int64_t{5000000000}), " 5000000000");
  EXPECT_EQ(number_form(INT64_MAX), " 9223372036854775807");
  EXPECT_EQ(number_form(INT64_MIN), "-9223372036854775808");
  EXPECT_EQ(number_form(3.0), " 3");
  EXPECT_EQ(number_form(0.0), " 0");
  EXPECT_EQ(number_form(125.0), " 125");
  // Sixteen digits are the most that the double form's precision of 16 prints without an exponent.
  EXPECT_EQ(number_form(1234567890123456.0), " 1234567890123456");
}

}  // namespace
}  // namespace text
