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

# The run-time checks built into the code: the sanitizers when asked for,
# otherwise the hardening below. Every target we ship links this one.
add_library(numbrado_sanitizers INTERFACE)
add_library(numbrado::sanitizers ALIAS numbrado_sanitizers)
if(NUMBRADO_SANITIZE)
  target_compile_options(numbrado_sanitizers INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(numbrado_sanitizers INTERFACE -fsanitize=address,undefined)
endif()
if(NUMBRADO_FUZZ)
  # libFuzzer's coverage in every library a fuzz target links, so that it
  # sees into the parsers; the fuzz target itself brings the fuzzer.
  target_compile_options(numbrado_sanitizers INTERFACE -fsanitize=fuzzer-no-link)
endif()

# Hardening of the Linux programs, as Debian builds its packages. Off under
# the sanitizers (fortified functions would hide from ASan the very overflows
# it looks for, and ASan guards the stack itself) and on Windows (ELF only).
option(NUMBRADO_HARDEN "Harden the Linux programs (fortify, stack protector, RELRO, PIE)" ON)
add_library(numbrado_hardening INTERFACE)
add_library(numbrado::hardening ALIAS numbrado_hardening)
if(NUMBRADO_HARDEN AND NOT NUMBRADO_SANITIZE AND NOT WIN32 AND NOT EMSCRIPTEN)
  include(CheckPIESupported)
  check_pie_supported()
  target_compile_options(numbrado_hardening INTERFACE
    # Bounds-checked string and memory functions; they need the optimiser,
    # so a debug build (-O0) goes without.
    $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2>
    -fstack-protector-strong)  # a canary in every frame with an array or address taken
  target_link_options(numbrado_hardening INTERFACE
    # Relocations resolved at start, then the tables made read-only.
    -Wl,-z,relro -Wl,-z,now)
  # Position-independent executables, so that ASLR moves the program too:
  # CMake compiles consumers -fPIE (libraries -fPIC) and links them -pie.
  set_property(TARGET numbrado_hardening PROPERTY INTERFACE_POSITION_INDEPENDENT_CODE ON)
  target_link_libraries(numbrado_sanitizers INTERFACE numbrado_hardening)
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
    # NUMBRADO_GTEST: the Wine wrapper holds a run to GoogleTest's account of it.
    set(_env ${ARG_ENV} NUMBRADO_GTEST=1)
    string(REPLACE ";" "\\;" _env "${_env}")  # one property value, not a list of arguments
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
                         PROPERTIES LABELS "${ARG_LABELS}" ENVIRONMENT "${_env}"
                                    RESOURCE_LOCK "${ARG_RESOURCE_LOCK}")
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                         PROPERTIES LABELS "${ARG_LABELS}" ENVIRONMENT "${ARG_ENV}"
                                    RESOURCE_LOCK "${ARG_RESOURCE_LOCK}")
  endif()
endfunction()
