# One cache variable, VELMORA_SANITIZE, turns sanitizers on for everything built here.
# UBSan does not recover, so a finding fails the test that caused it.
if(VELMORA_SANITIZE)
    string(REPLACE ";" "," _velmora_san "${VELMORA_SANITIZE}")
    add_compile_options(-fsanitize=${_velmora_san} -fno-omit-frame-pointer -g)
    add_link_options(-fsanitize=${_velmora_san})
    if(VELMORA_SANITIZE MATCHES "undefined")
        add_compile_options(-fno-sanitize-recover=all)
        add_link_options(-fno-sanitize-recover=all)
    endif()
    if(VELMORA_SANITIZE MATCHES "address")
        add_compile_definitions(VELMORA_WITH_ASAN=1)
    endif()
    if(VELMORA_SANITIZE MATCHES "thread")
        add_compile_definitions(VELMORA_WITH_TSAN=1)
    endif()
endif()

# libFuzzer builds instrument the library for coverage; only the fuzz targets link the driver.
if(VELMORA_BUILD_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "VELMORA_BUILD_FUZZ needs clang (libFuzzer)")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Runtime options for every test, so a finding fails it with a readable report.
set(VELMORA_SANITIZER_ENV
    "ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
    "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=${CMAKE_CURRENT_LIST_DIR}/BoostThread.tsan")
