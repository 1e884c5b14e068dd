# The Windows build beside this one, in windows/ of this build folder: the static libraries from
# Debian's sources (tools/build-windows-deps.sh, once per build folder), then the core, the CLI and
# their tests cross-built with cmake/mingw-w64.cmake. tests/windows runs them under Wine.
if(NOT TESSALINE_WINDOWS)
  return()
endif()
find_program(TESSALINE_MINGW_CXX x86_64-w64-mingw32-g++-posix)
find_program(TESSALINE_WINE wine)
if(NOT TESSALINE_MINGW_CXX OR NOT TESSALINE_WINE)
  message(WARNING "The Windows build needs mingw-w64 and Wine (tools/install-deps.sh); it is left out")
  set(TESSALINE_WINDOWS OFF)
  return()
endif()

include(ExternalProject)
set(TESSALINE_WINDOWS_DIR ${CMAKE_BINARY_DIR}/windows)
set(TESSALINE_WINE_PREFIX ${TESSALINE_WINDOWS_DIR}/wine-prefix)
set(windows_deps ${CMAKE_BINARY_DIR}/windows-deps)

add_custom_command(
  OUTPUT ${windows_deps}/stamp
  COMMAND bash ${PROJECT_SOURCE_DIR}/tools/build-windows-deps.sh ${windows_deps}
  DEPENDS ${PROJECT_SOURCE_DIR}/tools/build-windows-deps.sh ${PROJECT_SOURCE_DIR}/cmake/mingw-w64.cmake
  COMMENT "Building the Windows libraries from Debian's sources"
  VERBATIM)
add_custom_target(windows_deps DEPENDS ${windows_deps}/stamp)

# -O1 without debug information: the cross build is for testing, and it is built from scratch.
ExternalProject_Add(windows
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${TESSALINE_WINDOWS_DIR}
  CMAKE_ARGS
    -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/mingw-w64.cmake
    -DTESSALINE_WINDOWS_DEPS=${windows_deps}/prefix
    -DTESSALINE_NATIVE_BUILD=${CMAKE_BINARY_DIR}
    -DCMAKE_BUILD_TYPE=Release
    "-DCMAKE_C_FLAGS_RELEASE=-O1 -DNDEBUG"
    "-DCMAKE_CXX_FLAGS_RELEASE=-O1 -DNDEBUG"
    -DTESSALINE_HOST=OFF -DTESSALINE_E2E=OFF -DTESSALINE_BENCH=OFF -DTESSALINE_FUZZ=OFF -DTESSALINE_OFFICE_DATABASE=OFF
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  DEPENDS windows_deps pack_resources tessaline_templates)
if(TARGET tessaline_page)
  ExternalProject_Add_StepDependencies(windows configure tessaline_page)
endif()

add_subdirectory(tests/windows)
