# Shared compile settings for every target of the project.
add_library(siegerun_options INTERFACE)
target_compile_options(siegerun_options INTERFACE -Wall -Wextra)
# GCC 12 at -O2 reports a false -Wrestrict on "literal" + std::string inside libstdc++
# (GCC bug 105329); nothing of ours is behind it.
target_compile_options(siegerun_options INTERFACE
  $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_GREATER_EQUAL:$<CXX_COMPILER_VERSION>,12>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>:-Wno-restrict>)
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

# siegerun_shared_layer(name LIBS libs... DEPS shared...): with SIEGERUN_SHARED_LAYERS,
# one shared library holding every object of `libs`, linked to the shared layers below
# it; siegerun_link_whole then links it in place of those libraries.
function(siegerun_shared_layer name)
  cmake_parse_arguments(ARG "" "" "LIBS;DEPS" ${ARGN})
  add_library(${name} SHARED)
  # Only directly linked object libraries give their objects, so the layers below
  # (reached through DEPS and the libraries' own dependencies) are not copied in.
  target_link_libraries(${name} PUBLIC ${ARG_LIBS} ${ARG_DEPS})
  # clang links the sanitizer runtime into executables only; the layers find it there.
  if(NOT (SIEGERUN_SANITIZE AND CMAKE_CXX_COMPILER_ID MATCHES "Clang"))
    target_link_options(${name} PRIVATE "LINKER:--no-undefined")
  endif()
  foreach(_lib ${ARG_LIBS})
    set_property(GLOBAL PROPERTY SIEGERUN_SHARED_OF_${_lib} ${name})
  endforeach()
endfunction()

# Links every object of the given libraries into `target`; with SIEGERUN_SHARED_LAYERS,
# the shared layers that hold them instead.
function(siegerun_link_whole target)
  if(NOT SIEGERUN_SHARED_LAYERS)
    target_link_libraries(${target} PRIVATE ${ARGN})
    return()
  endif()
  set(_shared)
  foreach(_lib ${ARGN})
    get_property(_so GLOBAL PROPERTY SIEGERUN_SHARED_OF_${_lib})
    if(NOT _so)
      message(FATAL_ERROR "siegerun_link_whole(${target}): ${_lib} is in no shared layer")
    endif()
    list(APPEND _shared ${_so})
  endforeach()
  list(REMOVE_DUPLICATES _shared)
  target_link_libraries(${target} PRIVATE ${_shared})
  # Registrations are static initialisers: every layer is loaded, named or not.
  target_link_options(${target} PRIVATE "LINKER:--no-as-needed")
endfunction()
