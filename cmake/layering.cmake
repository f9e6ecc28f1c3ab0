# The folders are layers, and every include points down. Fails the configure
# step when a file includes from a layer above its own or from a peer, or when
# code outside the window includes Qt, or when the platform-neutral layers
# include the Windows headers. Tests may also include testsupport/.
#
#   layer (bottom first)   may include
#   engine                 -
#   journal                engine (what runs over the sources changed, and undo)
#   scan                   engine
#   commands               engine journal scan
#   ui                     engine journal scan commands
#   cli                    engine journal scan (its own walk host, its own file list)
#   win32                  engine journal scan commands (the Windows window; Windows only)
#   testsupport            everything (never linked into the programs)
set(tailsweep_layers engine journal scan commands ui cli win32)
set(tailsweep_below_engine "")
set(tailsweep_below_journal engine)
set(tailsweep_below_scan engine)
set(tailsweep_below_commands engine journal scan)
set(tailsweep_below_ui engine journal scan commands)
set(tailsweep_below_cli engine journal scan)
set(tailsweep_below_win32 engine journal scan commands)
# The Windows headers: in the Windows window, the Windows platform folder and
# a few files of the command line; never in these.
set(tailsweep_without_windows_headers scan commands ui)

function(tailsweep_check_layering)
  foreach(layer IN LISTS tailsweep_layers)
    file(GLOB_RECURSE files ${PROJECT_SOURCE_DIR}/${layer}/*.h ${PROJECT_SOURCE_DIR}/${layer}/*.cpp)
    set(allowed ${layer} ${tailsweep_below_${layer}})
    foreach(file IN LISTS files)
      file(STRINGS ${file} includes REGEX "^#include [\"<]")
      set(allowed_here ${allowed})
      if(file MATCHES "_test\\.cpp$")
        list(APPEND allowed_here testsupport)
      endif()
      foreach(line IN LISTS includes)
        if(line MATCHES "^#include \"([^/\"]+)/")
          set(folder ${CMAKE_MATCH_1})
          if(NOT folder IN_LIST allowed_here)
            message(FATAL_ERROR "${file}: includes from ${folder}/, a layer above ${layer}/ or beside it")
          endif()
        elseif(line MATCHES "^#include <Q" AND NOT layer STREQUAL "ui")
          message(FATAL_ERROR "${file}: only the window (ui/) includes Qt")
        elseif(line MATCHES "^#include <(windows|commctrl|shlobj|shellapi|ole2|commdlg)\\.h>"
               AND layer IN_LIST tailsweep_without_windows_headers)
          message(FATAL_ERROR "${file}: only the Windows window (win32/) and the platform layer include the Windows headers")
        endif()
      endforeach()
    endforeach()
  endforeach()
  # Test helpers outside testsupport/ui serve the Qt-free tests too.
  file(GLOB files ${PROJECT_SOURCE_DIR}/testsupport/*.h ${PROJECT_SOURCE_DIR}/testsupport/*.cpp)
  foreach(file IN LISTS files)
    file(STRINGS ${file} qt_includes REGEX "^#include <Q")
    if(qt_includes)
      message(FATAL_ERROR "${file}: only the window's test helpers (testsupport/ui/) include Qt")
    endif()
  endforeach()
endfunction()

# Inside engine/, the same rule between its parts: the core may include the
# port, the port only itself, each platform the port and itself. The build's
# choice of platform (native_file_system.h) and the tests are left out.
set(tailsweep_engine_below_core port)
set(tailsweep_engine_below_port "")
set(tailsweep_engine_below_posix port)
set(tailsweep_engine_below_windows port)

function(tailsweep_check_engine_parts)
  file(GLOB_RECURSE files ${PROJECT_SOURCE_DIR}/engine/*.h ${PROJECT_SOURCE_DIR}/engine/*.cpp)
  foreach(file IN LISTS files)
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR}/engine ${file})
    if(file MATCHES "_test\\.cpp$" OR relative STREQUAL "native_file_system.h")
      continue()
    endif()
    set(part core)
    if(relative MATCHES "^([a-z]+)/")
      set(part ${CMAKE_MATCH_1})
    endif()
    set(allowed ${part} ${tailsweep_engine_below_${part}})
    file(STRINGS ${file} includes REGEX "^#include \"engine/")
    foreach(line IN LISTS includes)
      set(to core)
      if(line MATCHES "^#include \"engine/([a-z]+)/")
        set(to ${CMAKE_MATCH_1})
      endif()
      if(NOT to IN_LIST allowed)
        message(FATAL_ERROR "${file}: the engine's ${part} part includes from its ${to} part")
      endif()
    endforeach()
  endforeach()
endfunction()
