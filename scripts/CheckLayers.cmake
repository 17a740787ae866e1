cmake_minimum_required(VERSION 3.25)
# Fails when a file includes a header of a library that its own library does
# not reach through VantrelCore/Layers.cmake, or when feature code calls the
# file system directly instead of through the platform layer.
# Run: cmake -DVANTREL_ROOT=<repository> -P scripts/CheckLayers.cmake
if(NOT VANTREL_ROOT)
  get_filename_component(VANTREL_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
endif()
include(${VANTREL_ROOT}/cmake/VantrelLayers.cmake)
include(${VANTREL_ROOT}/VantrelCore/Layers.cmake)

# Only these folders may open, rename, sync or read files by descriptor:
# everything else goes through Platform/Files.
set(raw_file_layers Platform Transport)
# Files still on their way to the platform layer; the list only shrinks.
set(raw_file_exceptions)
set(raw_file_call "(^|[^A-Za-z0-9_.>])(::)?(std::)?(open|openat|rename|renameat|fsync|fdatasync|pread|pwrite|mkstemp|creat)[ ]*\\(")

# Each layer's reach: itself and everything below it through its edges.
foreach(layer ${VANTREL_LAYERS})
  vantrel_layer_closure(reach_${layer} ${layer})
endforeach()
# The road tests (tests/Roads) drive the top libraries together and may
# include what those reach; no other test folder gets a reach of its own.
include(${VANTREL_ROOT}/tests/Roads/RoadLayers.cmake)
vantrel_layer_closure(reach_Roads ${VANTREL_ROAD_LAYERS})

file(GLOB_RECURSE sources RELATIVE ${VANTREL_ROOT}
     ${VANTREL_ROOT}/VantrelCore/*.hpp ${VANTREL_ROOT}/VantrelCore/*.cpp
     ${VANTREL_ROOT}/VantrelWidgets/*.hpp ${VANTREL_ROOT}/VantrelWidgets/*.cpp
     ${VANTREL_ROOT}/tests/*.hpp ${VANTREL_ROOT}/tests/*.cpp)
set(failures "")
foreach(source ${sources})
  vantrel_owner_of(owner "${source}")
  if(source MATCHES "^tests/Roads/[^/]+$")
    set(owner Roads)
  endif()
  if(NOT owner)
    if(source MATCHES "^tests/(support|fixtures)/")
      continue()
    endif()
    list(APPEND failures "${source}: in no library of VantrelCore/Layers.cmake")
    continue()
  endif()
  file(STRINGS ${VANTREL_ROOT}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"Vantrel(Core|Widgets)/")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${line}")
    vantrel_layer_of(target "${header}")
    if(NOT target)
      list(APPEND failures "${source}: includes ${header}, which is in no library")
    elseif(NOT target IN_LIST reach_${owner})
      list(APPEND failures "${source}: ${owner} includes ${header} of ${target}, which it does not depend on")
    endif()
  endforeach()
  if(NOT source MATCHES "^tests/" AND NOT owner IN_LIST raw_file_layers AND NOT source IN_LIST raw_file_exceptions)
    file(STRINGS ${VANTREL_ROOT}/${source} calls REGEX "${raw_file_call}")
    foreach(call ${calls})
      if(NOT call MATCHES "^[ \t]*//")
        string(STRIP "${call}" call)
        list(APPEND failures "${source}: calls the file system directly (use Platform/Files): ${call}")
      endif()
    endforeach()
  endif()
endforeach()

if(failures)
  list(LENGTH failures count)
  string(REPLACE ";" "\n  " listed "${failures}")
  message(FATAL_ERROR "${count} include or file-access rule(s) broken:\n  ${listed}")
endif()
message(STATUS "Includes follow VantrelCore/Layers.cmake")
