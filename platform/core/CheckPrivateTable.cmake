# Fails when the library exports a symbol of the embedded string table: another library with a
# table of its own (the chart control's) would then clash with it in one process.
execute_process(COMMAND ${NM} -g --defined-only ${LIBRARY} OUTPUT_VARIABLE symbols RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
if(symbols MATCHES "varosk_strings_tsv")
    string(REGEX MATCHALL "[^\n]*varosk_strings_tsv[^\n]*" exported "${symbols}")
    message(FATAL_ERROR "the string table is exported: ${exported}")
endif()
