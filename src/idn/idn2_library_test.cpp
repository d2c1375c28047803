/*
 * Loads the real libidn2, converts a name with it, and then asks for two libraries that have to be
 * refused.
 */
#include "idn/idn2_library.hpp"

#include <gtest/gtest.h>

#include <string>

namespace idn {
namespace {

TEST(Idn2Library, LoadsTheFunctionsOrSaysWhyNot) {
  std::string error;
  const std::optional<Idn2Library> library = load_idn2(IDN2_SONAME, error);
  // The test stops here on failure, because the lines below call through the loaded pointers.
  ASSERT_TRUE(library.has_value()) << error;
  char* ascii = nullptr;
  ASSERT_EQ(library->to_ascii_8z("m\xC3\xBCller", &ascii, IDN2_NFC_INPUT | IDN2_NO_TR46), IDN2_OK);
  EXPECT_STREQ(ascii, "xn--mller-kva");
  library->free(ascii);
  EXPECT_NE(idn2_library(), nullptr);

  struct Refused {
    const char* soname;
    const char* said;
  };
  // The first library cannot be opened, so the loader's own message has to name it; the second
  // opens but lacks the functions, which gives the text of load_idn2.
  for (const Refused& r :
       {Refused{"libgibtesnicht.so.7", "libgibtesnicht.so.7"},
        Refused{"libm.so.6", "libm.so.6: idn2_to_ascii_8z oder idn2_free fehlt"}}) {
    SCOPED_TRACE(r.soname);
    error.clear();
    EXPECT_FALSE(load_idn2(r.soname, error).has_value());
    EXPECT_NE(error.find(r.said), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace idn
