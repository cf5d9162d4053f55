# The `web` preset's toolchain: Emscripten's own, plus the header-only libraries of the host
# (glm, nlohmann-json, stb, CLI11) made visible without putting /usr/include on the wasm
# compiler's path, where the host's C library headers would shadow Emscripten's.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

set(_host_include ${CMAKE_BINARY_DIR}/host-include)
file(MAKE_DIRECTORY ${_host_include})
foreach(dir glm nlohmann stb CLI)
  if(EXISTS /usr/include/${dir} AND NOT EXISTS ${_host_include}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${_host_include}/${dir} SYMBOLIC)
  endif()
endforeach()
set(GLM_INCLUDE_DIR ${_host_include} CACHE PATH "glm headers" FORCE)
set(STB_INCLUDE_DIR ${_host_include}/stb CACHE PATH "stb headers" FORCE)

# nlohmann_json as an imported target over the same folder.
set(_json_config ${CMAKE_BINARY_DIR}/host-cmake/nlohmann_json)
file(MAKE_DIRECTORY ${_json_config})
file(WRITE ${_json_config}/nlohmann_jsonConfig.cmake
  "if(NOT TARGET nlohmann_json::nlohmann_json)\n"
  "  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)\n"
  "  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${_host_include})\n"
  "endif()\n")
file(WRITE ${_json_config}/nlohmann_jsonConfigVersion.cmake
  "set(PACKAGE_VERSION 3.11.2)\nset(PACKAGE_VERSION_COMPATIBLE TRUE)\n")
set(nlohmann_json_DIR ${_json_config} CACHE PATH "nlohmann_json config" FORCE)

# This Emscripten's C++ library has coroutines only as std::experimental: a small <coroutine>
# brings them into std, as the standard header would.
# (The folder keeps its first name: build folders made before the <charconv> below existed
# have it in their cached compiler flags already.)
set(_shim ${CMAKE_BINARY_DIR}/coroutine-shim)
file(MAKE_DIRECTORY ${_shim})
if(NOT EXISTS /usr/share/emscripten/cache/sysroot/include/c++/v1/coroutine)
  file(WRITE ${_shim}/coroutine
    "#pragma once\n#include <experimental/coroutine>\nnamespace std {\n"
    "using std::experimental::coroutine_handle;\nusing std::experimental::coroutine_traits;\n"
    "using std::experimental::noop_coroutine;\nusing std::experimental::noop_coroutine_handle;\n"
    "using std::experimental::suspend_always;\nusing std::experimental::suspend_never;\n}\n")
endif()

# Its C++ library (libc++ 13) has <charconv> for integers only. The game writes and reads
# numbers with std::to_chars / std::from_chars; a <charconv> in front of the library's adds
# the floating-point overloads with the same results (shortest text that reads back exactly,
# fixed or scientific, whichever is shorter) on top of the C library.
file(STRINGS /usr/share/emscripten/cache/sysroot/include/c++/v1/__config _libcxx_version
     REGEX "^#define _LIBCPP_VERSION [0-9]+")
string(REGEX MATCH "[0-9]+" _libcxx_version "${_libcxx_version}")
if(_libcxx_version AND _libcxx_version LESS 14000)
  file(WRITE ${_shim}/charconv [=[
#pragma once
#include_next <charconv>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace std {
namespace crease_charconv {
template <class T>
inline to_chars_result Shortest(char* first, char* last, T value) {
  char text[64];
  int n = 0;
  if (std::isnan(value)) {
    n = std::snprintf(text, sizeof text, "%s", std::signbit(value) ? "-nan" : "nan");
  } else if (std::isinf(value)) {
    n = std::snprintf(text, sizeof text, "%s", value < 0 ? "-inf" : "inf");
  } else {
    const int maxDigits = sizeof(T) == sizeof(float) ? 9 : 17;
    char sci[64];
    int digits = 1;
    for (; digits < maxDigits; ++digits) {
      std::snprintf(sci, sizeof sci, "%.*Le", digits - 1, static_cast<long double>(value));
      if (static_cast<T>(std::strtold(sci, nullptr)) == value) break;
    }
    std::snprintf(sci, sizeof sci, "%.*Le", digits - 1, static_cast<long double>(value));
    const char* e = std::strchr(sci, 'e');
    int exponent = e ? std::atoi(e + 1) : 0;
    char fixed[400];
    int decimals = digits - 1 - exponent;
    std::snprintf(fixed, sizeof fixed, "%.*Lf", decimals > 0 ? decimals : 0, static_cast<long double>(value));
    const char* best = std::strlen(fixed) <= std::strlen(sci) ? fixed : sci;
    n = std::snprintf(text, sizeof text, "%s", best);
  }
  if (n < 0 || n > last - first) return {last, errc::value_too_large};
  std::memcpy(first, text, static_cast<size_t>(n));
  return {first + n, errc()};
}

template <class T>
inline from_chars_result Parse(const char* first, const char* last, T& value) {
  // Like from_chars: no leading white space, no '+', no hexadecimal prefix.
  if (first == last || *first == '+' || std::isspace(static_cast<unsigned char>(*first)))
    return {first, errc::invalid_argument};
  std::string text(first, last);
  const char* p = text.c_str();
  if ((p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) ||
      (p[0] == '-' && p[1] == '0' && (p[2] == 'x' || p[2] == 'X')))
    text.resize(p[0] == '-' ? 2 : 1);
  p = text.c_str();
  char* end = nullptr;
  errno = 0;
  long double parsed = std::strtold(p, &end);
  if (end == p) return {first, errc::invalid_argument};
  const char* stop = first + (end - p);
  if (errno == ERANGE) return {stop, errc::result_out_of_range};
  if (!std::isinf(parsed) && std::fabs(parsed) > static_cast<long double>(numeric_limits<T>::max()))
    return {stop, errc::result_out_of_range};
  value = static_cast<T>(parsed);
  return {stop, errc()};
}
}  // namespace crease_charconv

inline to_chars_result to_chars(char* first, char* last, float value) { return crease_charconv::Shortest(first, last, value); }
inline to_chars_result to_chars(char* first, char* last, double value) { return crease_charconv::Shortest(first, last, value); }
inline to_chars_result to_chars(char* first, char* last, long double value) {
  return crease_charconv::Shortest(first, last, static_cast<double>(value));
}
inline from_chars_result from_chars(const char* first, const char* last, float& value) {
  return crease_charconv::Parse(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
  return crease_charconv::Parse(first, last, value);
}
}  // namespace std
]=])
endif()

# The game reports bad commands and bad data with C++ exceptions; keep them working, with
# WebAssembly's own exception handling: a sixth smaller module than with the JavaScript kind
# (which wraps every call that may throw), and browsers have had it since 2021-22 (Chrome 95,
# Firefox 100, Safari 15.2). The web preset builds for size (-Oz, link-time optimisation);
# docs/performance.md has the figures behind both choices.
set(CMAKE_CXX_FLAGS_INIT "-fwasm-exceptions -isystem ${_shim} -Wno-deprecated-experimental-coroutine")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fwasm-exceptions")
# Build folders configured before the switch have the JavaScript kind in their cache.
foreach(_var CMAKE_CXX_FLAGS CMAKE_EXE_LINKER_FLAGS)
  if(DEFINED CACHE{${_var}} AND "$CACHE{${_var}}" MATCHES "(^| )-fexceptions( |$)")
    string(REGEX REPLACE "(^| )-fexceptions( |$)" "\\1-fwasm-exceptions\\2" _value "$CACHE{${_var}}")
    set_property(CACHE ${_var} PROPERTY VALUE "${_value}")
  endif()
endforeach()

# The link step runs Emscripten's JavaScript optimiser, which needs Debian's acorn module from
# /usr/share/nodejs; set it for every link, so a plain `cmake --build build/web` works too.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
set(CMAKE_C_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)

# Programs link the game libraries whole (components register themselves from static
# initialisers); wasm-ld understands the same switches as the host linker.
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)
set(CMAKE_C_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
set(CMAKE_C_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)
