# Fails when the shared library misses an export hosts rely on, or exports an internal symbol.
#   cmake -DLIBRARY=<libvelmora.so> -DNM=<nm> -P CheckExports.cmake
# Internal: anything in an impl or platform namespace, the allocator's managers and chunks, test
# helpers, and any C symbol other than the linker's and the sanitizers' own.
if(NOT LIBRARY OR NOT NM)
    message(FATAL_ERROR "usage: cmake -DLIBRARY=<lib> -DNM=<nm> -P CheckExports.cmake")
endif()

set(required
    "velmora::utility::SmallBlockAllocator::Allocate(unsigned int)"
    "velmora::utility::SmallBlockAllocator::Dispose(void*, unsigned int)"
    "velmora::utility::SmallBlockAllocator::GetActualAllocationSize(unsigned int)"
    "velmora::utility::SmallBlockAllocator::Metrics::GetSnapshot(velmora::utility::SmallBlockAllocator::Metrics::Snapshot&)"
    "velmora::Impl::~Impl()")
set(internal_pattern "(::impl::|velmora::platform::|velmora::testing::|velmora::utility::Allocator(Interface|Manager|Chunk))")
set(linker_symbols _init _fini _edata _end __bss_start)

execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
    OUTPUT_VARIABLE mangled RESULT_VARIABLE status)
execute_process(COMMAND ${NM} -D -C --defined-only ${LIBRARY}
    OUTPUT_VARIABLE demangled RESULT_VARIABLE status_demangled)
if(NOT status EQUAL 0 OR NOT status_demangled EQUAL 0)
    message(FATAL_ERROR "${NM} failed on ${LIBRARY}")
endif()

set(problems "")
string(REPLACE "\n" ";" mangled_lines "${mangled}")
foreach(line IN LISTS mangled_lines)
    string(REGEX REPLACE "^[0-9a-fA-F]* *[A-Za-z] " "" name "${line}")
    if(name STREQUAL "" OR name MATCHES "^_Z")
        continue()
    endif()
    list(FIND linker_symbols "${name}" known)
    # Sanitizer builds add their own markers.
    if(known EQUAL -1 AND NOT name MATCHES "^__(odr_asan|asan|tsan|ubsan|sancov)")
        string(APPEND problems "  exported C symbol: ${name}\n")
    endif()
endforeach()

string(REPLACE "\n" ";" demangled_lines "${demangled}")
foreach(line IN LISTS demangled_lines)
    string(REGEX REPLACE "^[0-9a-fA-F]* *[A-Za-z] " "" name "${line}")
    if(name MATCHES "${internal_pattern}")
        string(APPEND problems "  internal symbol exported: ${name}\n")
    endif()
endforeach()

foreach(symbol IN LISTS required)
    string(FIND "${demangled}" " ${symbol}\n" at)
    if(at EQUAL -1)
        string(APPEND problems "  missing export: ${symbol}\n")
    endif()
endforeach()

if(problems)
    message(FATAL_ERROR "export check of ${LIBRARY} failed:\n${problems}")
endif()
message(STATUS "export check of ${LIBRARY} passed")
