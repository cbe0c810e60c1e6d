# GoogleTest for the Windows cross build, compiled from the sources Debian's
# libgtest-dev ships, and test registration for executables that run under
# wine: the native build's tests/windows runs them, so here nothing is run at
# build time.
set(XAVO_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources (Debian: libgtest-dev)")
if(NOT EXISTS ${XAVO_GOOGLETEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "GoogleTest sources not found at ${XAVO_GOOGLETEST_SOURCE} (Debian package libgtest-dev)")
endif()

set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
add_subdirectory(${XAVO_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
foreach(lib gtest gtest_main gmock gmock_main)
  # Third-party code: its warnings are not ours to fail on.
  target_compile_options(${lib} PRIVATE -Wno-error)
  if(NOT TARGET GTest::${lib})
    add_library(GTest::${lib} ALIAS ${lib})
  endif()
endforeach()

include(GoogleTest)
# Discovery would run each .exe on the build machine; the native build's
# windows.* tests run them under wine instead.
function(gtest_discover_tests target)
endfunction()
