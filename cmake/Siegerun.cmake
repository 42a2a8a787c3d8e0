# Shared compile settings for every target of the project.
add_library(siegerun_options INTERFACE)
target_compile_options(siegerun_options INTERFACE -Wall -Wextra)
# Same float results whatever the compiler and CPU: no fused multiply-adds behind our back,
# so a seed plays the same game on desktop and phone.
target_compile_options(siegerun_options INTERFACE -ffp-contract=off)
if(SIEGERUN_WERROR)
  target_compile_options(siegerun_options INTERFACE -Werror)
endif()
if(SIEGERUN_SANITIZE)
  list(JOIN SIEGERUN_SANITIZE "," _san)
  target_compile_options(siegerun_options INTERFACE -fsanitize=${_san} -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(siegerun_options INTERFACE -fsanitize=${_san})
endif()
target_compile_definitions(siegerun_options INTERFACE
  SIEGERUN_VERSION="${PROJECT_VERSION}"
  SIEGERUN_SOURCE_ASSETS="${CMAKE_SOURCE_DIR}/assets")
target_include_directories(siegerun_options INTERFACE ${CMAKE_SOURCE_DIR}/src)

# siegerun_library(name DIRS dirs... DEPS deps... PRIVATE_DEPS deps...):
# an object library of every .cpp under the given folders (an interface library
# when there are none). DEPS are the libraries whose headers it may include: the
# layer check (tests/headers) fails on an include of any other library's folder.
function(siegerun_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS;PRIVATE_DEPS" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY SIEGERUN_LAYERS ${name})
  set_property(GLOBAL PROPERTY SIEGERUN_LAYER_${name}_DIRS ${ARG_DIRS})
  set_property(GLOBAL PROPERTY SIEGERUN_LAYER_${name}_DEPS ${ARG_DEPS})
  set(_srcs)
  set(_hdrs)
  foreach(_d ${ARG_DIRS})
    file(GLOB_RECURSE _s CONFIGURE_DEPENDS ${_d}/*.cpp)
    file(GLOB_RECURSE _h CONFIGURE_DEPENDS ${_d}/*.h)
    list(APPEND _srcs ${_s})
    list(APPEND _hdrs ${_h})
  endforeach()
  if(_srcs)
    # Object libraries: every executable takes all their objects, so component and
    # system registrations (static initialisers) are never dropped by the linker.
    add_library(${name} OBJECT ${_srcs} ${_hdrs})
    target_link_libraries(${name} PUBLIC siegerun_options ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE siegerun_options ${ARG_DEPS})
  endif()
endfunction()

# Links every object of the given libraries into `target`.
function(siegerun_link_whole target)
  target_link_libraries(${target} PRIVATE ${ARGN})
endfunction()
