# The tests run the built program; building them builds it (and with it the
# add-in module and the demo files beside it). The .reg reader checks files
# left behind; the program's own pieces are tested directly too.
if(TARGET velmoran-ide)
  add_dependencies(${TARGET} velmoran-ide)
endif()
if(TARGET velmoran_program)
  target_link_libraries(${TARGET} PRIVATE velmoran_program)
endif()
target_link_libraries(${TARGET} PRIVATE rtl150)
