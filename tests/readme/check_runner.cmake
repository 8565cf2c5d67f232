# The README check on its fixtures must fail, and say why: a stated output
# that differs from the real one, a block that fails, a leg CI does not run,
# and a shell block without a mark.
#   -DPYTHON -DRUNNER -DSOURCE_DIR -DWORK
function(expect_failure doc)
  execute_process(COMMAND "${PYTHON}" "${RUNNER}" "${SOURCE_DIR}" "${WORK}" "${doc}"
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 1)
    message(FATAL_ERROR "${doc}: exit status ${status}, not 1\n${out}")
  endif()
  foreach(want IN LISTS ARGN)
    string(FIND "${out}" "${want}" at)
    if(at LESS 0)
      message(FATAL_ERROR "${doc}: the output lacks '${want}'\n${out}")
    endif()
  endforeach()
endfunction()
expect_failure(tests/readme/fixtures/drift.md
  "FAIL tests/readme/fixtures/drift.md:9: $ echo one (exit status 0)"
  "  expected:\n    two\n  got:\n    one\n"
  "SKIP tests/readme/fixtures/drift.md:15: shown, never run"
  "FAIL tests/readme/fixtures/drift.md:20: exit status 3"
  "FAIL tests/readme/fixtures/drift.md:25: not a workflow that .ci/run runs as a leg: cmake --workflow --preset no-such-leg"
  "LEG  tests/readme/fixtures/drift.md:30: .ci/run runs it"
  "drift.md: 3 blocks run, 3 failed")
expect_failure(tests/readme/fixtures/unmarked.md
  "tests/readme/fixtures/unmarked.md:3: shell block without a readme-check mark")
