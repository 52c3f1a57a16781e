# A program that hosts link libraries exports the window API they look up at
# run time; only those symbols are exported, not the whole program.
set(VQP_HOST_API_SYMBOLS VqpHostFindWindow VqpHostSendMessage)

function(vqp_export_host_api target)
  foreach(sym IN LISTS VQP_HOST_API_SYMBOLS)
    target_link_options(${target} PRIVATE "LINKER:--undefined=${sym}"
                                          "LINKER:--export-dynamic-symbol=${sym}")
  endforeach()
endfunction()

# A library loaded at run time by its file name ("SerQorDL.so"), never linked.
function(vqp_runtime_library target)
  set_target_properties(${target} PROPERTIES PREFIX "" SUFFIX ".so")
endfunction()
