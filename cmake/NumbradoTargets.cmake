# Interface targets that every target links PRIVATE, and the test helper.

add_library(numbrado_warnings INTERFACE)
add_library(numbrado::warnings ALIAS numbrado_warnings)
target_compile_options(numbrado_warnings INTERFACE
  -Wall -Wextra -Wpedantic
  -Wconversion -Wsign-conversion   # the engine mixes signed and unsigned 32-bit on purpose
  -Wshadow
  $<$<BOOL:${NUMBRADO_WERROR}>:-Werror>)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  # GCC 12 at -O2 and above warns of overlapping copies inside std::string that
  # cannot happen (GCC bug 105329).
  target_compile_options(numbrado_warnings INTERFACE -Wno-restrict)
endif()

add_library(numbrado_sanitizers INTERFACE)
add_library(numbrado::sanitizers ALIAS numbrado_sanitizers)
if(NUMBRADO_SANITIZE)
  target_compile_options(numbrado_sanitizers INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(numbrado_sanitizers INTERFACE -fsanitize=address,undefined)
endif()

# numbrado_add_test(<source.cpp> LIBS <libs...> [LABELS <labels...>] [ENV <k=v...>]
#                   [RESOURCE_LOCK <names...>])
# One test program per source file, named after it; cases found by gtest.
# Cases of programs that hold the same lock (one shared display) never run at once.
function(numbrado_add_test source)
  cmake_parse_arguments(ARG "" "" "LIBS;LABELS;ENV;RESOURCE_LOCK" ${ARGN})
  get_filename_component(name ${source} NAME_WE)
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main
                        numbrado::warnings numbrado::sanitizers)
  if(CMAKE_CROSSCOMPILING)
    # Listing the cases means running the program, which needs Wine: do it at test time.
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
                         PROPERTIES LABELS "${ARG_LABELS}" ENVIRONMENT "${ARG_ENV}"
                                    RESOURCE_LOCK "${ARG_RESOURCE_LOCK}")
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                         PROPERTIES LABELS "${ARG_LABELS}" ENVIRONMENT "${ARG_ENV}"
                                    RESOURCE_LOCK "${ARG_RESOURCE_LOCK}")
  endif()
endfunction()
