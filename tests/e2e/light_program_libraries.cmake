# `crease` (the driver and the tools) must start without the window, audio and network
# libraries; those belong to `crease-full` (docs/command-line.md). Fails naming each one that
# the light program loads, directly or through another library.
# Usage: cmake -DPROGRAM=<path of crease> -P light_program_libraries.cmake
execute_process(COMMAND ldd ${PROGRAM} OUTPUT_VARIABLE loaded RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ldd ${PROGRAM} failed (${status})")
endif()
set(heavy "SDL|GL|EGL|X11|xcb|wayland|openal|pulse|asound|curl|ssl|crypto|nghttp|gnutls|httplib|brotli|z\\.so")
string(REGEX MATCHALL "lib(${heavy})[^ \t\n]*" found "${loaded}")
if(found)
  list(REMOVE_DUPLICATES found)
  list(JOIN found ", " names)
  message(FATAL_ERROR "${PROGRAM} loads ${names}: a sub-command that needs them goes into apps/crease/full/")
endif()
message(STATUS "${PROGRAM} loads only:\n${loaded}")
