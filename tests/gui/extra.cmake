# The dialog comes from the package's real resources, as in the add-in; the
# tests act as the user through Qt's test functions, on the off-screen platform.
find_package(Qt6 REQUIRED COMPONENTS Test)
velmoran_add_resources(${TARGET} ${CMAKE_SOURCE_DIR}/resources/PackageVelmoran.rc)
target_link_libraries(${TARGET} PRIVATE Qt6::Test)
target_compile_definitions(${TARGET} PRIVATE VELMORAN_BUILD_DIR="${CMAKE_BINARY_DIR}")
# The session tests run the program itself.
if(TARGET velmoran-ide)
  add_dependencies(${TARGET} velmoran-ide)
endif()
