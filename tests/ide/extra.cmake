# The tests load the real add-in module, and two builds of the same code whose
# version resources differ, into the stand-in IDE.
if(NOT TARGET PackageVelmoran)
  message(STATUS "tests_ide: waiting for the add-in module")
  set_property(TARGET ${TARGET} PROPERTY SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ide/fixtures/Waiting.cpp)
  return()
endif()
set(IDE_FIXTURES ${CMAKE_CURRENT_SOURCE_DIR}/ide/fixtures)
velmoran_addin_module(PackageVelmoranOtherVersion ${IDE_FIXTURES}/OtherVersion.rc)
velmoran_addin_module(PackageVelmoranNoVersion ${IDE_FIXTURES}/NoVersion.rc)
set_target_properties(PackageVelmoranOtherVersion PackageVelmoranNoVersion PROPERTIES
                      LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/ide-fixtures)
add_dependencies(${TARGET} PackageVelmoran PackageVelmoranOtherVersion PackageVelmoranNoVersion)
target_link_libraries(${TARGET} PRIVATE vcl150)
# The title shows major, minor and release, whatever the project's version leaves out.
set(TEST_VERSION_PARTS)
foreach(PART MAJOR MINOR PATCH)
  if("${CMAKE_PROJECT_VERSION_${PART}}" STREQUAL "")
    list(APPEND TEST_VERSION_PARTS 0)
  else()
    list(APPEND TEST_VERSION_PARTS ${CMAKE_PROJECT_VERSION_${PART}})
  endif()
endforeach()
list(JOIN TEST_VERSION_PARTS "." TEST_VERSION)
velmoran_c_string(TEST_COPYRIGHT "${VELMORAN_COPYRIGHT}")
target_compile_definitions(${TARGET} PRIVATE
  VELMORAN_ADDIN_MODULE="$<TARGET_FILE:PackageVelmoran>"
  VELMORAN_ADDIN_OTHER_VERSION="$<TARGET_FILE:PackageVelmoranOtherVersion>"
  VELMORAN_ADDIN_NO_VERSION="$<TARGET_FILE:PackageVelmoranNoVersion>"
  VELMORAN_TEST_VERSION="${TEST_VERSION}"
  VELMORAN_TEST_COPYRIGHT="${TEST_COPYRIGHT}")
