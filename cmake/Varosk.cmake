# Project-wide helpers: one static library per folder, one GoogleTest executable per folder.

set(VAROSK_WARNINGS -Wall -Wextra -Wno-unused-parameter)

# Test code is compiled lighter than the libraries it tests: at -O3 the many small test files cost
# half the build, while the tests themselves run in seconds either way. The libraries keep the
# build type's optimisation, so tests and benchmarks run the code that ships.
set(VAROSK_TEST_OPTIMISATION $<$<NOT:$<CONFIG:Debug>>:-O1>)

# varosk_library(name SOURCES ... DEPS ...)
function(varosk_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    target_compile_options(${name} PRIVATE ${VAROSK_WARNINGS})
endfunction()

# varosk_test(name SOURCES ... DEPS ...): a GoogleTest executable on the shared test main.
function(varosk_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE varosk_testmain ${ARG_DEPS})
    target_compile_options(${name} PRIVATE ${VAROSK_WARNINGS} ${VAROSK_TEST_OPTIMISATION})
    target_precompile_headers(${name} REUSE_FROM varosk_testmain)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# varosk_fuzz(name SOURCE file DEPS ... CORPUS dir [LONGEST bytes]): a fuzz target. In the normal
# build a small main replays the checked-in corpus under ctest; with VAROSK_LIBFUZZER it links
# libFuzzer instead. A target that reads inputs up to a length only gets LONGEST: its source sees it
# as VAROSK_FUZZ_LONGEST, and <name>.longest beside the target tells scripts/fuzz.
function(varosk_fuzz name)
    cmake_parse_arguments(ARG "" "SOURCE;CORPUS;LONGEST" "DEPS" ${ARGN})
    add_executable(${name} ${ARG_SOURCE})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS})
    if(ARG_LONGEST)
        target_compile_definitions(${name} PRIVATE VAROSK_FUZZ_LONGEST=${ARG_LONGEST})
        file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${name}.longest "${ARG_LONGEST}\n")
    else()
        file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${name}.longest)
    endif()
    if(VAROSK_LIBFUZZER)
        target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    else()
        target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/fuzz/ReplayMain.cpp)
        target_link_libraries(${name} PRIVATE Qt6::Core)
        if(VAROSK_BUILD_TESTS)
            add_test(NAME ${name}_replay COMMAND ${name} ${ARG_CORPUS})
        endif()
    endif()
endfunction()
