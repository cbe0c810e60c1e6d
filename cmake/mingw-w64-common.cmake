# Shared part of the mingw-w64 toolchain files; XAVO_MINGW_TRIPLET names the target.
set(CMAKE_C_COMPILER ${XAVO_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${XAVO_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${XAVO_MINGW_TRIPLET}-windres)
set(CMAKE_AR ${XAVO_MINGW_TRIPLET}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${XAVO_MINGW_TRIPLET}-gcc-ranlib-posix CACHE FILEPATH "")

# Headers and libraries come from the target's sysroot (and the build tree's
# own prefix for libpng); programs from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${XAVO_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Static archives only: the module may import nothing but Windows system DLLs.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

# g++ on glibc always defines _GNU_SOURCE, which brings M_PI and friends;
# mingw-w64's <math.h> offers them under this name.
set(CMAKE_C_FLAGS_INIT "-D_USE_MATH_DEFINES")
set(CMAKE_CXX_FLAGS_INIT "-D_USE_MATH_DEFINES")
