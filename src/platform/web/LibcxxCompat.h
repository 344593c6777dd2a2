#pragma once
// The C++20 pieces that the C++ library of Debian's Emscripten (libc++ 14)
// lacks, for the browser build only (included ahead of every C++ file by
// cmake/Web.cmake). Each goes away once the toolchain has it.
#include <version>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 15000 && !defined(__cpp_lib_bit_cast)
#include <type_traits>

namespace std {
template <class To, class From>
  requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>)
constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif
