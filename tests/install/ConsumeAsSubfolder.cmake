# Builds and runs a parent project that adds the library with add_subdirectory, with GoogleTest
# and Google Benchmark out of reach, then checks that the parent's cache kept its own settings.
#   cmake -DSOURCE_DIR=<velmora> -DSCRATCH=<folder> -DPARENT_DIR=<tests/install/parent>
#         -DGENERATOR=<generator> -DCXX=<compiler> -DJOBS=<n> -P ConsumeAsSubfolder.cmake
include(${CMAKE_CURRENT_LIST_DIR}/ScriptSteps.cmake)
require(SOURCE_DIR SCRATCH PARENT_DIR GENERATOR CXX JOBS)

# The parent sets nothing, the environment included.
unset(ENV{CMAKE_BUILD_TYPE})
file(REMOVE_RECURSE "${SCRATCH}")
run("${CMAKE_COMMAND}" -S "${PARENT_DIR}" -B "${SCRATCH}" -G "${GENERATOR}" "-DCMAKE_CXX_COMPILER=${CXX}"
    "-DLIBRARY_TREE=${SOURCE_DIR}" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
    -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON)

load_cache("${SCRATCH}" READ_WITH_PREFIX cached_ CMAKE_BUILD_TYPE VELMORA_BUILD_TESTS VELMORA_BUILD_EXAMPLES)
if(NOT "${cached_CMAKE_BUILD_TYPE}" STREQUAL "")
    message(FATAL_ERROR "the library set the parent's build type to '${cached_CMAKE_BUILD_TYPE}'")
endif()
if(cached_VELMORA_BUILD_TESTS OR cached_VELMORA_BUILD_EXAMPLES)
    message(FATAL_ERROR "tests (${cached_VELMORA_BUILD_TESTS}) or examples (${cached_VELMORA_BUILD_EXAMPLES})"
                        " are on for a parent that asked for neither")
endif()

run("${CMAKE_COMMAND}" --build "${SCRATCH}" -j "${JOBS}")
run("${SCRATCH}/my_host")
