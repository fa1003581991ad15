# What the install tests' scripts share.

# require(<variable>...): fails unless each was given with -D.
function(require)
    foreach(variable IN LISTS ARGN)
        if(NOT ${variable})
            message(FATAL_ERROR "${variable} is not set")
        endif()
    endforeach()
endfunction()

# run(<command>...): fails with the command's output unless it succeeds; leaves that output in
# run_output.
function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "failed (${status}): ${ARGN}\n${output}")
    endif()
    set(run_output "${output}" PARENT_SCOPE)
endfunction()
