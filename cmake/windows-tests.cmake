# Test files left out of the Windows build whole: each is built around facts
# only POSIX has (the reason stands beside it), which its cases need to
# compile. Elsewhere a POSIX-only case is left out one by one beside the
# case. The Windows counterparts are the tables in engine/windows/windows_*_test.cpp.
function(tailsweep_leave_out_on_windows target file reason)
  get_target_property(sources ${target} SOURCES)
  list(REMOVE_ITEM sources ${file})
  set_property(TARGET ${target} PROPERTY SOURCES ${sources})
endfunction()

tailsweep_leave_out_on_windows(engine_tests interrupted_write_test.cpp "fork and kill")
tailsweep_leave_out_on_windows(scan_tests walk_skipped_test.cpp
  "setresuid and permission bits")
tailsweep_leave_out_on_windows(cli_tests cli_run_test.cpp "open_memstream")
tailsweep_leave_out_on_windows(cli_tests output_closing_test.cpp "open_memstream")
tailsweep_leave_out_on_windows(cli_tests cli_signal_test.cpp "posix_spawn and signals")
tailsweep_leave_out_on_windows(cli_tests cli_skipped_test.cpp
  "a POSIX shell, setpriv and permission bits")
tailsweep_leave_out_on_windows(cli_tests cli_jobs_test.cpp
  "POSIX paths in its fault switches, hard and symbolic links, and std::tmpfile")
