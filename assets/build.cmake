# Copies the optional pointer files beside the built programs, where the
# program looks for them. The sample skin (assets/skin/x/o.cjs) is not copied:
# without it the window keeps its plain white look.
set(tailsweep_asset_copies)
foreach(name HAND-M.CUR drag.ico)
  set(copy ${CMAKE_BINARY_DIR}/${name})
  add_custom_command(OUTPUT ${copy}
                     COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/assets/${name} ${copy}
                     DEPENDS ${PROJECT_SOURCE_DIR}/assets/${name}
                     COMMENT "Copying ${name}")
  list(APPEND tailsweep_asset_copies ${copy})
endforeach()
add_custom_target(tailsweep_assets ALL DEPENDS ${tailsweep_asset_copies})
add_dependencies(tailsweep tailsweep_assets)
foreach(tests IN ITEMS app_tests window_tests)
  if(TARGET ${tests})
    add_dependencies(${tests} tailsweep_assets)
  endif()
endforeach()
