# Project-wide helpers: one static library per folder, one GoogleTest executable per folder.

set(VAROSK_WARNINGS -Wall -Wextra -Wno-unused-parameter)

# Test code is compiled lighter than the libraries it tests: at -O3 the many small test files cost
# half the build, while the tests themselves run in seconds either way. The libraries keep the
# build type's optimisation, so tests and benchmarks run the code that ships.
set(VAROSK_TEST_OPTIMISATION $<$<NOT:$<CONFIG:Debug>>:-O1>)

# Unity sources: a library's or test program's sources are compiled a few at a time, each few
# included into one generated source, so the Qt, standard and project headers they share are parsed
# and their templates instantiated once per few files rather than once per file. That is most of
# what a file costs to compile. A file then shares its translation unit with its neighbours: files
# that each define a helper of the same name, or whose using-directive would add to the names
# another's calls can find, are declared apart with varosk_unity_apart and never share one. Two
# helpers of one name and one signature stop the build; two of one name and different parameters
# would not, and a call could take the neighbour's, so a file's helpers are best named for it. An
# edit of one file compiles its few again.
option(VAROSK_UNITY_BUILD "Compile the sources of a target a few at a time in one translation unit" ON)
set(VAROSK_UNITY_FILES 8 CACHE STRING "The most sources compiled in one unity source")

# varosk_unity_apart(target file... [FROM file...]): no two of these files share a unity source; with
# FROM, none of the files before it shares one with a file after it. Files are named from the current
# source folder.
function(varosk_unity_apart target)
    set(left "")
    set(right "")
    set(side left)
    foreach(file ${ARGN})
        if(file STREQUAL "FROM")
            set(side right)
            continue()
        endif()
        get_filename_component(file ${file} ABSOLUTE)
        list(APPEND ${side} ${file})
    endforeach()
    string(JOIN "|" left ${left})
    string(JOIN "|" right ${right})
    if(right)
        set(left "${left}>${right}")
    endif()
    set_property(TARGET ${target} APPEND PROPERTY VAROSK_UNITY_APART "${left}")
endfunction()

# varosk_unity(target): replaces the target's sources by unity sources, once its folder has declared
# what must stay apart (varosk_library and varosk_test defer it to the end of the folder). A source
# with compile definitions or options of its own keeps its own translation unit. The unity sources
# name their files relative to the source tree, found through its include path, so they read the
# same in any clone and the compiler cache serves them there as well.
function(varosk_unity target)
    if(NOT VAROSK_UNITY_BUILD)
        return()
    endif()
    get_target_property(sources ${target} SOURCES)
    set(candidates "")
    foreach(source ${sources})
        if(NOT source MATCHES "\\.cpp$")
            continue()
        endif()
        set(own FALSE)
        foreach(property COMPILE_DEFINITIONS COMPILE_OPTIONS COMPILE_FLAGS INCLUDE_DIRECTORIES OBJECT_DEPENDS
                         GENERATED HEADER_FILE_ONLY SKIP_UNITY_BUILD_INCLUSION)
            get_source_file_property(value ${source} ${property})
            if(value)
                set(own TRUE)
            endif()
        endforeach()
        get_filename_component(source ${source} ABSOLUTE)
        string(FIND "${source}" "${PROJECT_SOURCE_DIR}/" at)
        if(NOT own AND at EQUAL 0)
            list(APPEND candidates ${source})
        endif()
    endforeach()
    list(LENGTH candidates count)
    if(count LESS 2)
        return()
    endif()
    list(SORT candidates)
    # As many unity sources as VAROSK_UNITY_FILES needs, filled evenly.
    math(EXPR groups "(${count} + ${VAROSK_UNITY_FILES} - 1) / ${VAROSK_UNITY_FILES}")
    math(EXPR most "(${count} + ${groups} - 1) / ${groups}")
    get_target_property(apart ${target} VAROSK_UNITY_APART)
    set(groups 0)
    foreach(source ${candidates})
        set(avoid "")
        if(apart)
            foreach(entry ${apart})
                if(entry MATCHES "^([^>]*)>(.*)$")
                    string(REPLACE "|" ";" left "${CMAKE_MATCH_1}")
                    string(REPLACE "|" ";" right "${CMAKE_MATCH_2}")
                    if(source IN_LIST left)
                        list(APPEND avoid ${right})
                    elseif(source IN_LIST right)
                        list(APPEND avoid ${left})
                    endif()
                else()
                    string(REPLACE "|" ";" members "${entry}")
                    if(source IN_LIST members)
                        list(APPEND avoid ${members})
                    endif()
                endif()
            endforeach()
        endif()
        set(placed FALSE)
        if(groups GREATER 0)
            math(EXPR last "${groups} - 1")
            foreach(group RANGE ${last})
                list(LENGTH group_${group} size)
                if(size LESS most)
                    set(fits TRUE)
                    foreach(member ${group_${group}})
                        if(member IN_LIST avoid)
                            set(fits FALSE)
                        endif()
                    endforeach()
                    if(fits)
                        list(APPEND group_${group} ${source})
                        set(placed TRUE)
                        break()
                    endif()
                endif()
            endforeach()
        endif()
        if(NOT placed)
            set(group_${groups} ${source})
            math(EXPR groups "${groups} + 1")
        endif()
    endforeach()
    math(EXPR last "${groups} - 1")
    foreach(group RANGE ${last})
        list(LENGTH group_${group} size)
        if(size LESS 2)
            continue()
        endif()
        set(content "/* generated by cmake/Varosk.cmake: ${size} sources of ${target} */\n")
        foreach(member ${group_${group}})
            file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${member})
            string(APPEND content "#include \"${relative}\"\n")
        endforeach()
        set(unity ${CMAKE_CURRENT_BINARY_DIR}/unity/${target}_${group}.cpp)
        file(CONFIGURE OUTPUT ${unity} CONTENT "${content}")
        # GCC takes the included sources for headers and warns of every test class whose fixture
        # lies in an anonymous namespace, as it would in a header.
        set_source_files_properties(${unity} PROPERTIES
            COMPILE_OPTIONS $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
        set_source_files_properties(${group_${group}} PROPERTIES HEADER_FILE_ONLY ON)
        target_sources(${target} PRIVATE ${unity})
    endforeach()
endfunction()

# varosk_library(name SOURCES ... DEPS ...)
function(varosk_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    target_compile_options(${name} PRIVATE ${VAROSK_WARNINGS})
    cmake_language(EVAL CODE "cmake_language(DEFER CALL varosk_unity [[${name}]])")
endfunction()

# varosk_test(name SOURCES ... DEPS ...): a GoogleTest executable on the shared test main.
function(varosk_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE varosk_testmain ${ARG_DEPS})
    target_compile_options(${name} PRIVATE ${VAROSK_WARNINGS} ${VAROSK_TEST_OPTIMISATION})
    target_precompile_headers(${name} REUSE_FROM varosk_testmain)
    cmake_language(EVAL CODE "cmake_language(DEFER CALL varosk_unity [[${name}]])")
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
