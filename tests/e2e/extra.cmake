# The tests run the built program; building them builds it (and with it the
# add-in module and the demo files beside it). The .reg reader checks files left.
if(TARGET velmoran-ide)
  add_dependencies(${TARGET} velmoran-ide)
endif()
target_link_libraries(${TARGET} PRIVATE rtl150)
