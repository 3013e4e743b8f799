# The dialog is read from the package's real resources, linked into the test
# program as they are into the add-in; the line driver comes with the host.
velmoran_add_resources(${TARGET} ${CMAKE_SOURCE_DIR}/resources/PackageVelmoran.rc)
if(TARGET velmoran_host)
  target_link_libraries(${TARGET} PRIVATE velmoran_host)
endif()
