# Copies the Samples folder beside the built programs, where the program looks
# for it (its own folder + "/Samples").
file(GLOB tailsweep_sample_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/samples/Samples/*)
set(tailsweep_sample_copies)
foreach(source IN LISTS tailsweep_sample_files)
  get_filename_component(name ${source} NAME)
  set(copy ${CMAKE_BINARY_DIR}/Samples/${name})
  add_custom_command(OUTPUT ${copy}
                     COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy}
                     DEPENDS ${source}
                     COMMENT "Copying sample file ${name}")
  list(APPEND tailsweep_sample_copies ${copy})
endforeach()
add_custom_target(tailsweep_samples ALL DEPENDS ${tailsweep_sample_copies})
add_dependencies(tailsweep tailsweep_samples)
if(TARGET samples_tests)
  add_dependencies(samples_tests tailsweep_samples)
endif()
