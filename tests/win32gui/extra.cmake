# The dialog comes from the package's real resources, as in the add-in. Wine
# makes windows only with an X server, so the tests run on a virtual one of
# the build tree's own (cmake/WineXRun.sh starts it; a missing Xvfb fails them).
velmoran_add_resources(${TARGET} ${CMAKE_SOURCE_DIR}/resources/PackageVelmoran.rc)
target_compile_definitions(${TARGET} PRIVATE VELMORAN_BUILD_DIR="${CMAKE_BINARY_DIR}")
if(VELMORAN_WINE)
  set_property(TARGET ${TARGET} PROPERTY CROSSCOMPILING_EMULATOR
               /bin/sh ${CMAKE_SOURCE_DIR}/cmake/WineXRun.sh ${VELMORAN_WINE})
endif()
# One window at a time: windows of tests run side by side would take the
# focus from each other.
set(TEST_PROPERTIES RESOURCE_LOCK velmoran_x_display)
