# Runs the layout model and keeps its output: cmake -DPYTHON=... -DSCRIPT=... -DOUTPUT=... -P
execute_process(COMMAND ${PYTHON} ${SCRIPT} 300 OUTPUT_FILE ${OUTPUT}.tmp RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${SCRIPT} failed: ${status}")
endif()
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
