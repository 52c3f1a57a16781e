# Fills the bash completion's template with the commands that `CLI --help`
# lists and the parameter names that `CLI parameters` prints, so neither can
# drift from the tool. The tool runs with its settings folder in the build.
# cmake -DCLI=... -DTEMPLATE=... -DOUTPUT=... -DHOME_DIR=... -P CompletionWords.cmake
function(run_tool output_variable)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env XDG_CONFIG_HOME=${HOME_DIR} XDG_DATA_HOME=${HOME_DIR}
                          XDG_STATE_HOME=${HOME_DIR} ${CLI} ${ARGN}
                  OUTPUT_VARIABLE output RESULT_VARIABLE status ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "'${CLI} ${ARGN}' failed (${status}): ${errors}")
  endif()
  set(${output_variable} "${output}" PARENT_SCOPE)
endfunction()

file(MAKE_DIRECTORY ${HOME_DIR})
run_tool(help --help)
string(REGEX REPLACE ".*\nCommands:\n(.*)" "\\1" help "${help}")
string(REGEX REPLACE "\n\n.*" "" help "${help}")
string(REGEX MATCHALL "(^|\n)  [a-z-]+" commands "${help}")
list(TRANSFORM commands STRIP)
list(JOIN commands " " VQP_CLI_COMMANDS)

run_tool(names parameters)
string(STRIP "${names}" names)
string(REPLACE "\n" " " VQP_CLI_PARAMETERS "${names}")
if(NOT VQP_CLI_COMMANDS OR NOT VQP_CLI_PARAMETERS)
  message(FATAL_ERROR "${CLI} listed no commands or no parameters")
endif()
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
