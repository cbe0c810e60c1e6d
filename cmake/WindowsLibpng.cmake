# libpng for the Windows cross build. Debian ships zlib for mingw-w64 but no
# libpng, so its source package is fetched once into the build tree
# (deps/), built statically with the same toolchain at configure time and
# installed into deps/prefix, where find_package(PNG) then finds it.
set(XAVO_DEPS_DIR ${CMAKE_BINARY_DIR}/deps)
set(XAVO_DEPS_PREFIX ${XAVO_DEPS_DIR}/prefix)
set(_png_stamp ${XAVO_DEPS_PREFIX}/libpng.stamp)

if(NOT EXISTS ${_png_stamp})
  execute_process(
    COMMAND ${PROJECT_SOURCE_DIR}/tools/windows/fetch-libpng-source.sh ${XAVO_DEPS_DIR}
    OUTPUT_VARIABLE _png_out
    RESULT_VARIABLE _png_rc)
  if(NOT _png_rc EQUAL 0)
    message(FATAL_ERROR "Fetching Debian's libpng1.6 source failed (see above).")
  endif()
  string(STRIP "${_png_out}" _png_out)
  string(REGEX REPLACE ".*\n" "" _png_src "${_png_out}")
  message(STATUS "Building libpng for Windows from ${_png_src}")

  set(_png_build ${XAVO_DEPS_DIR}/libpng-build)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${_png_src} -B ${_png_build}
            -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE}
            -DCMAKE_BUILD_TYPE=Release
            -DCMAKE_INSTALL_PREFIX=${XAVO_DEPS_PREFIX}
            -DCMAKE_POSITION_INDEPENDENT_CODE=ON
            -DZLIB_LIBRARY=/usr/${XAVO_MINGW_TRIPLET}/lib/libz.a
            -DZLIB_INCLUDE_DIR=/usr/${XAVO_MINGW_TRIPLET}/include
            -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
            -DPNG_HARDWARE_OPTIMIZATIONS=OFF -Dld-version-script=OFF
    OUTPUT_FILE ${XAVO_DEPS_DIR}/libpng-configure.log
    ERROR_FILE ${XAVO_DEPS_DIR}/libpng-configure.log
    RESULT_VARIABLE _png_rc)
  if(_png_rc EQUAL 0)
    execute_process(
      COMMAND ${CMAKE_COMMAND} --build ${_png_build} --target install -j 4
      OUTPUT_FILE ${XAVO_DEPS_DIR}/libpng-build.log
      ERROR_FILE ${XAVO_DEPS_DIR}/libpng-build.log
      RESULT_VARIABLE _png_rc)
  endif()
  if(NOT _png_rc EQUAL 0)
    message(FATAL_ERROR "Building libpng for Windows failed: see ${XAVO_DEPS_DIR}/libpng-*.log")
  endif()
  file(WRITE ${_png_stamp} "${_png_src}\n")
endif()

list(APPEND CMAKE_FIND_ROOT_PATH ${XAVO_DEPS_PREFIX})
set(ZLIB_LIBRARY /usr/${XAVO_MINGW_TRIPLET}/lib/libz.a CACHE FILEPATH "static zlib for mingw-w64")
set(ZLIB_INCLUDE_DIR /usr/${XAVO_MINGW_TRIPLET}/include CACHE PATH "")
set(PNG_LIBRARY ${XAVO_DEPS_PREFIX}/lib/libpng16.a CACHE FILEPATH "static libpng for mingw-w64")
set(PNG_PNG_INCLUDE_DIR ${XAVO_DEPS_PREFIX}/include CACHE PATH "")
