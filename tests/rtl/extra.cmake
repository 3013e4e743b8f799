include(${CMAKE_CURRENT_SOURCE_DIR}/rtl/fixtures/fixtures.cmake)
