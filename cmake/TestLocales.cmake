# Locales for tests that must run under a particular global locale whether or not the machine
# has it installed.
#
# velmora_test_locales(<target> <locale>...)
#   Builds each locale (for instance de_DE.UTF-8: the source de_DE, the charmap UTF-8) with
#   localedef into ${VELMORA_TEST_LOCALE_DIR} before <target> is built. Tests of <target> find
#   them through ${VELMORA_TEST_LOCALE_ENV} (LOCPATH and a LeakSanitizer suppression), added to
#   their ENVIRONMENT. A locale that cannot be built is left out and the tests that need it
#   skip; the build never fails for it.
include_guard(GLOBAL)

set(VELMORA_TEST_LOCALE_DIR "${PROJECT_BINARY_DIR}/test-locales")
# glibc keeps the parsed LOCPATH it builds for newlocale and never frees it; LeakSanitizer would
# report that as the test's leak.
set(VELMORA_TEST_LOCALE_ENV
    "LOCPATH=${VELMORA_TEST_LOCALE_DIR}"
    "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/TestLocales.lsan")
find_program(VELMORA_LOCALEDEF localedef)

function(velmora_test_locales target)
    foreach(locale IN LISTS ARGN)
        string(MAKE_C_IDENTIFIER "${locale}" _id)
        set(_stamp "${VELMORA_TEST_LOCALE_DIR}/${locale}.stamp")
        if(NOT TARGET velmora_test_locale_${_id})
            add_custom_command(OUTPUT "${_stamp}"
                COMMAND ${CMAKE_COMMAND} -DLOCALEDEF=${VELMORA_LOCALEDEF} -DLOCALE=${locale}
                        -DDIR=${VELMORA_TEST_LOCALE_DIR} -DSTAMP=${_stamp}
                        -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/BuildTestLocale.cmake
                COMMENT "Building the test locale ${locale}"
                VERBATIM)
            add_custom_target(velmora_test_locale_${_id} DEPENDS "${_stamp}")
        endif()
        add_dependencies(${target} velmora_test_locale_${_id})
    endforeach()
endfunction()
