# The libc++ build: clang with LLVM's standard library, the one the Android
# NDK ships, so faults that only one standard library shows are caught here.
# Every C++ library in the program must then be built against libc++ too, and
# Debian's compiled C++ libraries are built against libstdc++:
#   - spdlog and fmt are used header-only (Debian ships their headers; spdlog
#     is header-only unless SPDLOG_COMPILED_LIB is set, fmt with FMT_HEADER_ONLY);
#   - GoogleTest is built from the sources in /usr/src/googletest (googletest);
#   - Google Benchmark is left out (no benchmarks in this build);
#   - cpp-httplib is replaced in the tests by tests/libcxx/httplib.h.
# Bullet, SDL, SQLite, curl, epoxy and fontconfig keep C (or libc++-neutral)
# interfaces and link as they are.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "SIEGERUN_LIBCXX needs clang++ (use the libcxx preset)")
endif()
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-stdlib=libc++>)
add_link_options($<$<LINK_LANGUAGE:CXX>:-stdlib=libc++>)

find_package(Threads REQUIRED)
find_package(fmt REQUIRED)
add_library(spdlog::spdlog INTERFACE IMPORTED)
set_target_properties(spdlog::spdlog PROPERTIES
  INTERFACE_COMPILE_DEFINITIONS "SPDLOG_FMT_EXTERNAL"
  INTERFACE_LINK_LIBRARIES "Threads::Threads;fmt::fmt-header-only")

set(_gtest_src /usr/src/googletest)
if(NOT EXISTS ${_gtest_src}/CMakeLists.txt)
  message(FATAL_ERROR "GoogleTest sources not found in ${_gtest_src} (Debian package googletest)")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
# Defines GTest::gtest, GTest::gtest_main and GTest::gmock as find_package(GTest) does.
add_subdirectory(${_gtest_src} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
