# The client code of a Wayland protocol, made with wayland-scanner from its description `xml`
# when the build is configured, and added to `target`: <name>-client-protocol.h and
# <name>-protocol.c in the binary folder of the caller, which `target` includes. Made at configure
# time so that a folder can add it to a target that lives in another folder, where a build rule
# made here would not be seen.
function(pathwick_wayland_client target xml name)
  pkg_get_variable(scanner wayland-scanner wayland_scanner)
  set(header ${CMAKE_CURRENT_BINARY_DIR}/${name}-client-protocol.h)
  set(code ${CMAKE_CURRENT_BINARY_DIR}/${name}-protocol.c)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${xml})
  set(kinds client-header private-code)
  set(outputs ${header} ${code})
  foreach(kind output IN ZIP_LISTS kinds outputs)
    execute_process(COMMAND ${scanner} ${kind} ${xml} ${output} RESULT_VARIABLE scanned)
    if(NOT scanned EQUAL 0)
      message(FATAL_ERROR "wayland-scanner could not read ${xml} (scripts/install-deps.sh installs it)")
    endif()
  endforeach()
  target_sources(${target} PRIVATE ${header} ${code})
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR})
endfunction()
