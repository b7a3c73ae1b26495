# The include check on small trees laid out with the program's own layers: a tree whose includes
# point down passes; one with an include that points up, one that points sideways, and a file in
# no layer each fail, naming the file and the include.
#   cmake -DCHECK=<CheckLayers.cmake> -DLAYERS=<Layers.cmake> -DWORK=<dir> -P CheckLayersTest.cmake
cmake_minimum_required(VERSION 3.25)

set(failures "")

# tree(<name> <expected: pass|fail> <message expected in the output, or "">
#      <file> <included header or -> ...)
function(tree name expected message)
  set(root ${WORK}/${name})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root})
  configure_file(${LAYERS} ${root}/Layers.cmake COPYONLY)
  set(pairs ${ARGN})
  list(LENGTH pairs count)
  math(EXPR last "${count} - 1")
  foreach(i RANGE 0 ${last} 2)
    math(EXPR j "${i} + 1")
    list(GET pairs ${i} source)
    list(GET pairs ${j} header)
    if(header STREQUAL "-")
      file(WRITE ${root}/${source} "#pragma once\n")
    else()
      file(WRITE ${root}/${source} "#pragma once\n\n#include \"${header}\"\n#include <QString>\n")
    endif()
  endforeach()
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${root} -P ${CHECK}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(expected STREQUAL "pass" AND NOT result EQUAL 0)
    string(APPEND failures "${name}: refused a tree whose includes point down:\n${out}\n")
  elseif(expected STREQUAL "fail" AND result EQUAL 0)
    string(APPEND failures "${name}: passed\n")
  elseif(NOT message STREQUAL "")
    string(FIND "${out}" "${message}" at)
    if(at LESS 0)
      string(APPEND failures "${name}: no \"${message}\" in:\n${out}\n")
    endif()
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

tree(down pass ""
  routing/Rule.h -
  routing/RulesEngine.h routing/Rule.h
  storage/RulesStore.h routing/Rule.h
  platform/linux/Launcher.cpp platform/Scheduler.h
  platform/Scheduler.h -
  app/Program.cpp platform/Scheduler.h
  app/Main.cpp app/Program.cpp
  main.cpp platform/linux/Launcher.cpp)
tree(up fail "src/routing/RulesEngine.h: includes \"storage/RulesStore.h\": routing may not use storage"
  routing/RulesEngine.h storage/RulesStore.h
  storage/RulesStore.h -)
tree(sideways fail "src/menubar/Manager.cpp: includes \"settings/View.h\": menubar may not use settings"
  menubar/Manager.cpp settings/View.h
  settings/View.h -)
tree(linux-from-app fail "src/app/Program.cpp: includes \"platform/linux/Launcher.h\": app may not use platform/linux"
  app/Program.cpp platform/linux/Launcher.h
  platform/linux/Launcher.h -)
tree(linux-from-storage fail "storage may not use platform/linux"
  storage/Store.cpp platform/linux/Workspace.h
  platform/linux/Workspace.h -)
tree(stray fail "src/misc/Helper.cpp: lies in no layer"
  misc/Helper.cpp -)

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
