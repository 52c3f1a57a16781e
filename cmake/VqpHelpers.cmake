# A program that hosts link libraries exports the window API they look up at
# run time; only those symbols are exported, not the whole program.
set(VQP_HOST_API_SYMBOLS VqpHostFindWindow VqpHostSendMessage)

function(vqp_export_host_api target)
  foreach(sym IN LISTS VQP_HOST_API_SYMBOLS)
    target_link_options(${target} PRIVATE "LINKER:--undefined=${sym}"
                                          "LINKER:--export-dynamic-symbol=${sym}")
  endforeach()
endfunction()

# A program that loads the chart module: it carries the whole of the core, the
# controls and the windows, and exports them, for the module to use its own.
function(vqp_chart_host target)
  set_target_properties(${target} PROPERTIES
    ENABLE_EXPORTS ON
    LINK_LIBRARY_OVERRIDE_vqpapp WHOLE_ARCHIVE
    LINK_LIBRARY_OVERRIDE_vqpcontrols WHOLE_ARCHIVE
    LINK_LIBRARY_OVERRIDE_vqpcore WHOLE_ARCHIVE)
  add_dependencies(${target} ChartWindow)
endfunction()

# A library loaded at run time by its file name ("SerQorDL.so"), never linked.
function(vqp_runtime_library target)
  set_target_properties(${target} PROPERTIES PREFIX "" SUFFIX ".so")
endfunction()
