# cmake -DSRC=<repo>/src -P CheckPlatformIncludes.cmake
# SDL, GL/epoxy, Bullet, SQLite and curl stay inside the .cpp files of the
# engine: the game and sdk folders see none of them, and neither does any public
# engine header (the backends' own folders excepted). Fails naming file and line.
cmake_minimum_required(VERSION 3.25)
set(_pattern "^#[ \t]*include[ \t]*[<\"](SDL2?/|SDL[_.]|GL/|GLES|KHR/|epoxy/|bt[A-Z][A-Za-z0-9_]*\\.h|btBullet|bullet/|BulletCollision/|BulletDynamics/|LinearMath/|sqlite3|curl/)")

set(_files)
foreach(_d game level crowd battle bonus ui sdk)
  if(IS_DIRECTORY ${SRC}/${_d})
    file(GLOB_RECURSE _f ${SRC}/${_d}/*.h ${SRC}/${_d}/*.hpp ${SRC}/${_d}/*.cpp)
    list(APPEND _files ${_f})
  endif()
endforeach()
file(GLOB_RECURSE _headers ${SRC}/platform/*.h)
foreach(_h ${_headers})
  if(NOT _h MATCHES "/platform/backend/[^/]+/" AND NOT _h MATCHES "/internal/")
    list(APPEND _files ${_h})
  endif()
endforeach()

include(${CMAKE_CURRENT_LIST_DIR}/IncludeLines.cmake)

set(_bad 0)
foreach(_f ${_files})
  include_lines(${_f} _lines)
  foreach(_item ${_lines})
    string(REGEX REPLACE "^([0-9]+)\\|(.*)$" "\\1" _no "${_item}")
    string(REGEX REPLACE "^([0-9]+)\\|(.*)$" "\\2" _inc "${_item}")
    if(_inc MATCHES "${_pattern}")
      file(RELATIVE_PATH _rel ${SRC}/.. ${_f})
      message("${_rel}:${_no}: ${_inc}  <- only engine .cpp files may include this; "
              "reach it through src/platform instead")
      math(EXPR _bad "${_bad} + 1")
    endif()
  endforeach()
endforeach()
if(_bad GREATER 0)
  message(FATAL_ERROR "${_bad} include(s) of a platform library outside the engine's .cpp files")
endif()
list(LENGTH _files _n)
message("platform includes: ${_n} files clean")
