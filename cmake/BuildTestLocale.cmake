# Script mode: builds LOCALE (<source>.<charmap>) with LOCALEDEF into DIR/LOCALE, then writes
# STAMP. A failure is reported and tolerated: the tests that need the locale skip.
string(FIND "${LOCALE}" "." _dot)
if(_dot LESS 0)
    message(FATAL_ERROR "test locale '${LOCALE}' names no charmap (expected <source>.<charmap>)")
endif()
string(SUBSTRING "${LOCALE}" 0 ${_dot} _source)
math(EXPR _after "${_dot} + 1")
string(SUBSTRING "${LOCALE}" ${_after} -1 _charmap)

file(MAKE_DIRECTORY "${DIR}")
if(LOCALEDEF)
    # -c writes the locale despite warnings about characters the charmap lacks.
    execute_process(COMMAND "${LOCALEDEF}" -c -i "${_source}" -f "${_charmap}" "${DIR}/${LOCALE}"
        RESULT_VARIABLE _result OUTPUT_QUIET ERROR_QUIET)
endif()
if(NOT EXISTS "${DIR}/${LOCALE}/LC_NUMERIC")
    message(STATUS "test locale ${LOCALE} could not be built; tests that need it will skip")
endif()
file(WRITE "${STAMP}" "")
