/*
 * Opens libidn2 at run time and hands out its two functions. idn2_library() and
 * idn2_missing_text() share the one result that loaded() keeps, so the text fits the attempt that
 * failed.
 */
#include "idn/idn2_library.hpp"

#include <dlfcn.h>

namespace idn {

namespace {

struct Loaded {
  std::optional<Idn2Library> library;
  std::string error;
};

const Loaded& loaded() {
  // The initialisation of a local static runs once, and other threads that come meanwhile wait for
  // it. A failure is kept too, so loading is not tried again.
  static const Loaded once = [] {
    Loaded l;
    l.library = load_idn2(IDN2_SONAME, l.error);
    return l;
  }();
  return once;
}

}  // namespace

std::optional<Idn2Library> load_idn2(const char* soname, std::string& error) {
  // Kept loaded for the rest of the process: the functions are used until it ends.
  void* handle = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    // dlerror may return null, which a std::string must not be assigned; the library's name then
    // serves as the reason.
    const char* why = ::dlerror();
    error = why != nullptr ? why : soname;
    return std::nullopt;
  }
  Idn2Library library{
      reinterpret_cast<decltype(&idn2_to_ascii_8z)>(::dlsym(handle, "idn2_to_ascii_8z")),
      reinterpret_cast<decltype(&idn2_free)>(::dlsym(handle, "idn2_free"))};
  // One function without the other is of no use, since what to_ascii_8z allocates is released
  // through free.
  if (library.to_ascii_8z == nullptr || library.free == nullptr) {
    error = std::string(soname) + ": idn2_to_ascii_8z oder idn2_free fehlt";
    ::dlclose(handle);
    return std::nullopt;
  }
  return library;
}

const Idn2Library* idn2_library() {
  const Loaded& l = loaded();
  return l.library ? &*l.library : nullptr;
}

std::string idn2_missing_text() {
  return std::string("-idn braucht ") + IDN2_SONAME +
         ", das sich nicht laden laesst: " + loaded().error;
}

}  // namespace idn
