# Regenerates the known-answer vectors into OUT and compares them with the
# committed REF.
execute_process(COMMAND ${EMULATOR} ${GEN} --output ${OUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "mivolane-kat-gen failed: ${status}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT} ${REF} RESULT_VARIABLE differ)
if(differ)
  message(FATAL_ERROR "${REF} is not what the model gives now (${OUT});\n"
                      "after a change to the members or the case generator, rewrite it:\n"
                      "  mivolane-kat-gen --output selftest/vectors.txt")
endif()
message(STATUS "the committed vectors are the model's")
