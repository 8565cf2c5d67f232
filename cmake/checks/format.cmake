# Every tracked C and C++ file is formatted as .clang-format says.
#   -DSOURCE_DIR -DCLANG_FORMAT=<program>
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

if(NOT CLANG_FORMAT)
  skip("clang-format not found (Debian: clang-format-14)")
endif()
tracked_files(files "*.h" "*.cpp" "*.c")
execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror ${files} WORKING_DIRECTORY "${SOURCE_DIR}"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  fail("unformatted files: run ${CLANG_FORMAT} -i on the files named above")
endif()
list(LENGTH files n)
message(STATUS "${n} files formatted")
