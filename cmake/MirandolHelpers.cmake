# Shared build helpers. Every component uses these instead of ad-hoc flags.

include(MirandolInstall)

# Warnings for our own code.
function(mirandol_warnings target)
  target_compile_options(${target} PRIVATE
    $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wextra -Wpedantic -Wno-missing-field-initializers>
    $<$<COMPILE_LANGUAGE:C>:-Wall -Wextra>)
endfunction()

# add_subdirectory for each folder that exists and has a CMakeLists.txt.
function(mirandol_add_subdirectories)
  foreach(dir IN LISTS ARGN)
    if(EXISTS ${PROJECT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# add_subdirectory for every child folder of PARENT with a CMakeLists.txt.
function(mirandol_add_child_folders parent)
  file(GLOB children LIST_DIRECTORIES true ${PROJECT_SOURCE_DIR}/${parent}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# Versioned shared library with hidden symbols; exports are marked in code.
#   mirandol_add_shared_library(NAME SOURCES ...)
function(mirandol_add_shared_library name)
  add_library(${name} SHARED ${ARGN})
  set_target_properties(${name} PROPERTIES
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR})
  mirandol_warnings(${name})
endfunction()

# One test executable run by CTest.
#   mirandol_add_test(NAME SOURCES a.cpp ... LIBS lib ... [LABELS l ...]
#                     [ENV VAR=value ...] [TIMEOUT seconds] [NO_GTEST_MAIN])
# Tests get MIRANDOL_BIN_DIR (build/bin) and MIRANDOL_SOURCE_DIR in their
# environment so they can start the simulators and find data files.
function(mirandol_add_test name)
  cmake_parse_arguments(T "NO_GTEST_MAIN" "TIMEOUT" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  mirandol_warnings(${name})
  if(T_NO_GTEST_MAIN)
    target_link_libraries(${name} PRIVATE ${T_LIBS})
  else()
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${T_TIMEOUT}
    LABELS "${T_LABELS}"
    ENVIRONMENT "MIRANDOL_BIN_DIR=${PROJECT_BINARY_DIR}/bin;MIRANDOL_SOURCE_DIR=${PROJECT_SOURCE_DIR};${T_ENV}")
endfunction()

# One Google Benchmark program in build/bench; scripts/bench runs them all.
#   mirandol_add_benchmark(NAME SOURCES ... LIBS ...)
function(mirandol_add_benchmark name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  mirandol_warnings(${name})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
endfunction()

# One libFuzzer target (clang build with MIRANDOL_FUZZ=ON), registered as a
# bounded CTest run labelled "fuzz".
#   mirandol_add_fuzzer(NAME SOURCES ... LIBS ... [CORPUS dir] [NO_LEAK_CHECK])
# NO_LEAK_CHECK: for targets whose libraries keep threads of their own (Qt's
# image readers): LeakSanitizer's tracer cannot stop them at exit and fails.
set(MIRANDOL_FUZZ_SECONDS 20 CACHE STRING "Seconds each fuzzer runs under CTest")
# A fixed seed keeps CI runs reproducible; set 0 to let libFuzzer pick one.
set(MIRANDOL_FUZZ_SEED 1 CACHE STRING "libFuzzer seed for the CTest runs")
function(mirandol_add_fuzzer name)
  cmake_parse_arguments(F "NO_LEAK_CHECK" "CORPUS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzz)
  add_dependencies(fuzzers ${name})
  set(workdir ${PROJECT_BINARY_DIR}/fuzz/${name}.corpus)
  file(MAKE_DIRECTORY ${workdir})
  set(seed_args)
  if(F_CORPUS)
    set(seed_args ${F_CORPUS})
  endif()
  add_test(NAME ${name}
    COMMAND ${name} -max_total_time=${MIRANDOL_FUZZ_SECONDS} -rss_limit_mb=2048
            -seed=${MIRANDOL_FUZZ_SEED} -print_final_stats=1 ${workdir} ${seed_args})
  set_tests_properties(${name} PROPERTIES LABELS fuzz
    TIMEOUT 600)
  # Every sanitizer report ends the run and fails it.
  set(leaks 1)
  if(F_NO_LEAK_CHECK)
    set(leaks 0)
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT
    "ASAN_OPTIONS=halt_on_error=1:detect_leaks=${leaks};UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1")
endfunction()
