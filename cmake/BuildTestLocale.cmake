# cmake -DLOCALEDEF=<path> -DLOCALE=<name>.<charmap> -DDIR=<folder> -DSTAMP=<file> -P BuildTestLocale.cmake
# Compiles one locale into DIR/LOCALE with localedef. A failure is reported and left at that: the
# tests that need the locale find it missing and skip.
string(REGEX MATCH "^([^.]+)\\.(.+)$" _parts "${LOCALE}")
set(_source "${CMAKE_MATCH_1}")
set(_charmap "${CMAKE_MATCH_2}")
file(MAKE_DIRECTORY "${DIR}")
if(NOT LOCALEDEF)
    message(WARNING "localedef not found: test locale ${LOCALE} not built")
elseif(NOT _source OR NOT _charmap)
    message(WARNING "test locale ${LOCALE} is not of the form <source>.<charmap>")
else()
    # localedef exits with 1 for warnings about the source it still compiled; what counts is
    # whether the numeric category was written.
    execute_process(
        COMMAND "${LOCALEDEF}" --no-archive -i "${_source}" -f "${_charmap}" "${DIR}/${LOCALE}"
        RESULT_VARIABLE _result OUTPUT_QUIET ERROR_VARIABLE _errors)
    if(NOT EXISTS "${DIR}/${LOCALE}/LC_NUMERIC")
        message(WARNING "test locale ${LOCALE} not built (localedef ${_result}): ${_errors}")
    endif()
endif()
file(TOUCH "${STAMP}")
