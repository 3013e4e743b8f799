# Real packages for the stand-in IDE's module tests: one with package
# information, and the same code without any, which is no package at all.
set(VELMORAN_HOST_FIXTURES "${CMAKE_BINARY_DIR}/bin/fixtures/host")
foreach(FIXTURE HostFixture NoPackageInfo)
  set(FIXTURE_TARGET host_fixture_${FIXTURE})
  add_library(${FIXTURE_TARGET} MODULE ${CMAKE_CURRENT_LIST_DIR}/fixtures/HostFixtureModule.cpp)
  set_target_properties(${FIXTURE_TARGET} PROPERTIES
    OUTPUT_NAME ${FIXTURE} PREFIX "" SUFFIX ".bpl"
    LIBRARY_OUTPUT_DIRECTORY "${VELMORAN_HOST_FIXTURES}")
  target_link_libraries(${FIXTURE_TARGET} PRIVATE designide150 vcl150 rtl150 velmoran_warnings)
  target_link_options(${FIXTURE_TARGET} PRIVATE -Wl,--no-undefined)
  if(FIXTURE STREQUAL "HostFixture")
    velmoran_add_resources(${FIXTURE_TARGET} ${CMAKE_CURRENT_LIST_DIR}/fixtures/HostFixture.rc)
  endif()
  add_dependencies(${TARGET} ${FIXTURE_TARGET})
endforeach()
target_compile_definitions(${TARGET} PRIVATE
  VELMORAN_HOST_FIXTURES="${VELMORAN_HOST_FIXTURES}")
