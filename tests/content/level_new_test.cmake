# `crease level new`: levels of every plate count are written, pass the level doctor, come out
# the same for the same name and seed, and never overwrite a level of the same name.
#   -DCREASE=<crease program> -DOUT=<scratch folder>
cmake_minimum_required(VERSION 3.22)
file(REMOVE_RECURSE ${OUT})
set(content ${OUT}/content)

function(crease_run expect_rc out_var)
  execute_process(COMMAND ${CREASE} ${ARGN} OUTPUT_VARIABLE stdout ERROR_VARIABLE stderr RESULT_VARIABLE rc TIMEOUT 300)
  if(NOT rc EQUAL ${expect_rc})
    message(FATAL_ERROR "crease ${ARGN}: exit ${rc}, expected ${expect_rc}\n${stdout}\n${stderr}")
  endif()
  set(${out_var} "${stdout}${stderr}" PARENT_SCOPE)
endfunction()

set(scenes)
foreach(plates 2 3 4 5 6 7 8)
  crease_run(0 said level new New${plates} --plates ${plates} --seed 1 --content ${content})
  if(NOT said MATCHES "wrote .*New${plates}.json and .*New${plates}.png: ${plates} plates")
    message(FATAL_ERROR "level new ${plates}: ${said}")
  endif()
  file(READ ${content}/Scenes/New${plates}.json text)
  string(JSON format GET "${text}" format)
  if(NOT format STREQUAL "crease-scene/1" OR text MATCHES "//|/\\*|comment")
    message(FATAL_ERROR "New${plates}.json is not a plain scene file")
  endif()
  list(APPEND scenes ${content}/Scenes/New${plates}.json)
endforeach()

# What it wrote passes the doctor on its own (every rule; the new levels are no copies of each other).
crease_run(0 said check ${scenes} --content ${content})
if(NOT said MATCHES "7 levels: 0 with errors, 0 errors, 0 warnings")
  message(FATAL_ERROR "check: ${said}")
endif()

# The same name and seed make the same files.
crease_run(0 said level new New5 --plates 5 --seed 1 --content ${OUT}/again)
foreach(f Scenes/New5.json Sprites/Levels/New5.png)
  file(SHA256 ${content}/${f} a)
  file(SHA256 ${OUT}/again/${f} b)
  if(NOT a STREQUAL b)
    message(FATAL_ERROR "${f} differs between two runs with the same seed")
  endif()
endforeach()

# A level of that name is kept; a name that is not one is refused.
file(SHA256 ${content}/Scenes/New4.json before)
crease_run(2 said level new New4 --plates 6 --content ${content})
file(SHA256 ${content}/Scenes/New4.json after)
if(NOT said MATCHES "exists already" OR NOT before STREQUAL after)
  message(FATAL_ERROR "level new overwrote New4: ${said}")
endif()
crease_run(2 said level new ../Outside --content ${content})
crease_run(2 said level new New9 --plates 9 --content ${content})
