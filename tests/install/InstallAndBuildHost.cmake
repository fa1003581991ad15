# Installs the library into a scratch prefix, moves the prefix elsewhere, and builds and runs a
# host against it twice: through find_package(velmora) and through pkg-config. Both must find
# the moved prefix, not the one the library was configured with.
#   cmake -DBUILD_DIR=<build> -DSCRATCH=<folder> -DHOST_DIR=<tests/install/host> -DLIBDIR=<lib>
#         -DGENERATOR=<generator> -DCXX=<compiler> -DPKG_CONFIG=<pkg-config> -P InstallAndBuildHost.cmake
include(${CMAKE_CURRENT_LIST_DIR}/ScriptSteps.cmake)
require(BUILD_DIR SCRATCH HOST_DIR LIBDIR GENERATOR CXX PKG_CONFIG)

function(expect_in text part what)
    string(FIND "${text}" "${part}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${what} does not name ${part}:\n${text}")
    endif()
endfunction()

file(REMOVE_RECURSE "${SCRATCH}")
set(staged "${SCRATCH}/staged")
set(prefix "${SCRATCH}/moved")
run("${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${staged}")
file(RENAME "${staged}" "${prefix}")

set(cmake_host "${SCRATCH}/cmake-host")
run("${CMAKE_COMMAND}" -S "${HOST_DIR}" -B "${cmake_host}" -G "${GENERATOR}" "-DCMAKE_CXX_COMPILER=${CXX}"
    "-DCMAKE_PREFIX_PATH=${prefix}" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
    -DCMAKE_FIND_USE_SYSTEM_PACKAGE_REGISTRY=OFF)
expect_in("${run_output}" "velmora package: ${prefix}/" "find_package")
run("${CMAKE_COMMAND}" --build "${cmake_host}")
run("${cmake_host}/my_host")

# Only the scratch prefix's pkg-config files are searched.
set(ENV{PKG_CONFIG_LIBDIR} "${prefix}/${LIBDIR}/pkgconfig")
unset(ENV{PKG_CONFIG_PATH})
run("${PKG_CONFIG}" --cflags --libs velmora)
string(STRIP "${run_output}" flags)
expect_in("${flags}" "-I${prefix}/" "pkg-config --cflags")
run("${PKG_CONFIG}" --variable=libdir velmora)
string(STRIP "${run_output}" libdir)
expect_in("${libdir}" "${prefix}/" "pkg-config --variable=libdir")
separate_arguments(flags UNIX_COMMAND "${flags}")
run("${CXX}" "${HOST_DIR}/main.cpp" ${flags} "-Wl,-rpath,${libdir}" -o "${SCRATCH}/pkg-config-host")
run("${SCRATCH}/pkg-config-host")
