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
set(_shim ${CMAKE_BINARY_DIR}/coroutine-shim)
file(MAKE_DIRECTORY ${_shim})
if(NOT EXISTS /usr/share/emscripten/cache/sysroot/include/c++/v1/coroutine)
  file(WRITE ${_shim}/coroutine
    "#pragma once\n#include <experimental/coroutine>\nnamespace std {\n"
    "using std::experimental::coroutine_handle;\nusing std::experimental::coroutine_traits;\n"
    "using std::experimental::noop_coroutine;\nusing std::experimental::noop_coroutine_handle;\n"
    "using std::experimental::suspend_always;\nusing std::experimental::suspend_never;\n}\n")
endif()

# The game reports bad commands and bad data with C++ exceptions; keep them working.
set(CMAKE_CXX_FLAGS_INIT "-fexceptions -isystem ${_shim} -Wno-deprecated-experimental-coroutine")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fexceptions")

# Programs link the game libraries whole (components register themselves from static
# initialisers); wasm-ld understands the same switches as the host linker.
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)
set(CMAKE_C_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
set(CMAKE_C_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)
