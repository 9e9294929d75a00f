# Runs one golden script and compares what it printed and how it ended with the expected files.
# EMULATOR, when set, runs the program (Wine for the Windows build).
set(args "")
if(EXISTS ${DIR}/${NAME}.args)
  file(STRINGS ${DIR}/${NAME}.args args)
endif()
# A failing script's log goes to the build tree, not into the scripts' folder.
execute_process(COMMAND ${EMULATOR} ${QVRUN} --error-log ${LOG} ${NAME}.prg ${args}
  WORKING_DIRECTORY ${DIR}
  INPUT_FILE /dev/null
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)

set(expected_status 0)
if(EXISTS ${DIR}/${NAME}.status)
  file(STRINGS ${DIR}/${NAME}.status expected_status)
endif()
file(READ ${DIR}/${NAME}.out expected_out)

set(problems "")
if(NOT status STREQUAL expected_status)
  string(APPEND problems "exit status ${status}, expected ${expected_status}\n")
endif()
if(NOT out STREQUAL expected_out)
  string(APPEND problems "standard output differs.\n--- expected\n${expected_out}--- got\n${out}---\n")
endif()
if(EXISTS ${DIR}/${NAME}.err)
  file(READ ${DIR}/${NAME}.err expected_err)
  # The error handler may frame its message, so the expected text need only appear in it.
  string(FIND "${err}" "${expected_err}" at)
  if(at EQUAL -1)
    string(APPEND problems "standard error lacks:\n${expected_err}--- got\n${err}---\n")
  endif()
endif()
if(problems)
  message(FATAL_ERROR "${NAME}.prg: ${problems}standard error was:\n${err}")
endif()
