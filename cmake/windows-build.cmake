# The Windows build itself (cmake/mingw-w64.cmake): the core, the CLI and their tests. The programs
# that run while building (resource packer, template builder, page build) are the Linux build's, and
# so is what they made: TESSALINE_NATIVE_BUILD names that build.
if(NOT IS_DIRECTORY "${TESSALINE_NATIVE_BUILD}")
  message(FATAL_ERROR "The Windows build needs TESSALINE_NATIVE_BUILD, the Linux build folder")
endif()
set(folders engine forms app tools cli tests)
set(TESSALINE_PAGE ON)

add_executable(pack_resources IMPORTED)
set_target_properties(pack_resources PROPERTIES IMPORTED_LOCATION ${TESSALINE_NATIVE_BUILD}/tools/pack_resources
                                                CROSSCOMPILING_EMULATOR "")
set_property(GLOBAL PROPERTY TESSALINE_PAGE_DIR ${PROJECT_SOURCE_DIR}/page/dist)
set_property(GLOBAL PROPERTY TESSALINE_PAGE_STAMP ${TESSALINE_NATIVE_BUILD}/page/page.stamp)
set_property(GLOBAL PROPERTY TESSALINE_TEMPLATE_DIR ${TESSALINE_NATIVE_BUILD}/templates/packages)
set_property(GLOBAL PROPERTY TESSALINE_LAYOUT_DIR ${TESSALINE_NATIVE_BUILD}/templates/layouts)

# Tests are run from the Linux build (tests/windows), one Wine start per program: nothing runs
# them while building.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
