# Cross build for 64-bit Windows with Debian's mingw-w64 (posix threads, the same C++20 as Linux).
# TESSALINE_WINDOWS_DEPS names the prefix tools/build-windows-deps.sh filled with the static libraries.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TESSALINE_WINDOWS_DEPS)

set(mingw_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_triple}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${mingw_triple})
if(TESSALINE_WINDOWS_DEPS)
  list(PREPEND CMAKE_FIND_ROOT_PATH ${TESSALINE_WINDOWS_DEPS})
  set(ENV{PKG_CONFIG_LIBDIR} ${TESSALINE_WINDOWS_DEPS}/lib/pkgconfig)
  set(ENV{PKG_CONFIG_PATH} "")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
set(ZLIB_USE_STATIC_LIBS ON)

# Static programs: Wine and a bare Windows then need no mingw runtime DLLs beside them.
# The libraries are static, so their headers must not ask for DLL imports.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(CMAKE_C_FLAGS_INIT -DLIBXML_STATIC)
set(CMAKE_CXX_FLAGS_INIT -DLIBXML_STATIC)

# Windows programs the build or ctest runs go through Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tools/wine-run.sh ${CMAKE_BINARY_DIR}/wine-prefix)
