# The platform's HTTP client: the browser's fetch in the web build, libcurl on the desktop
# when it is installed, otherwise a factory that answers null (every fetch then fails and the
# game plays on its defaults). Defines `crease_http`.
if(NOT TARGET crease_http)
  if(EMSCRIPTEN)
    add_library(crease_http STATIC ${CMAKE_CURRENT_LIST_DIR}/backend_web_http_client.cpp)
    target_link_options(crease_http PUBLIC -sFETCH)
  else()
    add_library(crease_http STATIC ${CMAKE_CURRENT_LIST_DIR}/backend_curl_http_client.cpp)
    find_package(CURL QUIET)
    if(CURL_FOUND)
      target_compile_definitions(crease_http PRIVATE CREASE_HAVE_CURL)
      target_link_libraries(crease_http PRIVATE CURL::libcurl)
    else()
      message(STATUS "libcurl not found: remote configuration and uploads are off in this build")
    endif()
  endif()
  target_link_libraries(crease_http PUBLIC crease_platform_all PRIVATE crease_warnings)
endif()
