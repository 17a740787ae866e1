# The layer table's reader (VantrelCore/Layers.cmake), shared by the build and
# by scripts/CheckLayers.cmake. Works in project and in script mode.

# The repository's top, found from this file: inside a host project that adds
# the checkout as a subfolder, CMAKE_SOURCE_DIR is the host's own folder.
get_filename_component(VANTREL_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)

# vantrel_layer(NAME FOLDER [DEPENDENCY...]): one library of the stack.
macro(vantrel_layer name folder)
  list(APPEND VANTREL_LAYERS ${name})
  set(VANTREL_LAYER_${name}_FOLDER ${folder})
  set(VANTREL_LAYER_${name}_DEPENDS ${ARGN})
endmacro()

# vantrel_layer_links(NAME TARGET...): outside libraries a layer links (in
# project mode only; the include check ignores it).
macro(vantrel_layer_links name)
  set(VANTREL_LAYER_${name}_LINKS ${ARGN})
endmacro()

# The layers that `names` reach through their edges, the names included.
function(vantrel_layer_closure out)
  set(seen "")
  set(todo ${ARGN})
  while(todo)
    list(POP_FRONT todo current)
    if(NOT current IN_LIST seen)
      if(NOT DEFINED VANTREL_LAYER_${current}_FOLDER)
        message(FATAL_ERROR "Unknown library '${current}' (see VantrelCore/Layers.cmake)")
      endif()
      list(APPEND seen ${current})
      list(APPEND todo ${VANTREL_LAYER_${current}_DEPENDS})
    endif()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# The layer whose folder is the longest prefix of `path` (relative to the
# repository), or nothing.
function(vantrel_layer_of out path)
  set(best "")
  set(best_length 0)
  foreach(layer ${VANTREL_LAYERS})
    set(folder ${VANTREL_LAYER_${layer}_FOLDER})
    string(LENGTH "${folder}/" length)
    string(SUBSTRING "${path}" 0 ${length} head)
    if(head STREQUAL "${folder}/" AND length GREATER best_length)
      set(best ${layer})
      set(best_length ${length})
    endif()
  endforeach()
  set(${out} ${best} PARENT_SCOPE)
endfunction()

# The layer that owns `path` (relative to the repository), a test file
# belonging to the library whose folder its own folder mirrors (tests/Policy/…
# to VantrelCore/Policy/, tests/Widgets/… to VantrelWidgets/), or nothing.
function(vantrel_owner_of out path)
  set(mirrored "${path}")
  if(path MATCHES "^tests/Widgets")
    string(REGEX REPLACE "^tests/Widgets" "VantrelWidgets" mirrored "${path}")
  elseif(path MATCHES "^tests/")
    string(REGEX REPLACE "^tests/" "VantrelCore/" mirrored "${path}")
  endif()
  vantrel_layer_of(owner "${mirrored}")
  set(${out} ${owner} PARENT_SCOPE)
endfunction()

# Whether `layer` reaches an outside library beyond the platform's: its
# targets may then compile with other flags (Pango's -pthread), which a shared
# precompiled header would not match.
function(vantrel_reaches_own_flags out layer)
  vantrel_layer_closure(reach ${layer})
  set(result OFF)
  foreach(reached ${reach})
    if(VANTREL_LAYER_${reached}_LINKS AND NOT reached STREQUAL "Platform")
      set(result ON)
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# The files of `layer` under `root/subfolder` matching `pattern`, without those
# of deeper layers (Meetings/ does not hold Meetings/Store/).
function(vantrel_layer_files out layer root pattern)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${root}/${pattern})
  set(kept "")
  foreach(file ${found})
    file(RELATIVE_PATH rel ${VANTREL_ROOT} ${file})
    vantrel_layer_of(owner "${rel}")
    if(owner STREQUAL layer)
      list(APPEND kept ${file})
    endif()
  endforeach()
  set(${out} ${kept} PARENT_SCOPE)
endfunction()

# Compiles `target` in unity batches when VANTREL_UNITY is on. The files of
# VANTREL_UNITY_ALONE (paths relative to the repository) stay out of the
# batches: they define helpers under the same names as another file of their
# target, which one batch cannot hold.
function(vantrel_unity target)
  if(NOT VANTREL_UNITY)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VANTREL_UNITY_BATCH})
  # GCC takes every file but the first of a batch for a header, and warns when
  # a test fixture in an unnamed namespace is the base of a TEST_F outside it;
  # a file included once into one unit breaks no rule across units.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  get_target_property(sources ${target} SOURCES)
  foreach(source ${sources})
    file(RELATIVE_PATH rel ${VANTREL_ROOT} ${source})
    if(rel IN_LIST VANTREL_UNITY_ALONE)
      set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

# The layers this build makes, bottom to top: all of them, or those that
# VANTREL_ONLY names with what they reach; without the widget extension
# (VANTREL_WIDGETS off) none of VantrelWidgets/.
function(vantrel_wanted_layers out)
  set(wanted ${VANTREL_LAYERS})
  if(VANTREL_ONLY)
    vantrel_layer_closure(wanted ${VANTREL_ONLY})
  endif()
  if(NOT VANTREL_WIDGETS)
    foreach(layer ${wanted})
      if(VANTREL_LAYER_${layer}_FOLDER MATCHES "^VantrelWidgets(/|$)")
        if(VANTREL_ONLY)
          message(FATAL_ERROR "VANTREL_ONLY (${VANTREL_ONLY}) reaches ${layer}, a library of the widget extension, "
                              "which VANTREL_WIDGETS=OFF leaves out.")
        endif()
        list(REMOVE_ITEM wanted ${layer})
      endif()
    endforeach()
  endif()
  set(${out} ${wanted} PARENT_SCOPE)
endfunction()

# Creates one static library per layer that has sources (those of
# vantrel_wanted_layers), linked to its dependencies, and `VantrelCore`, an
# interface library over those of VantrelCore/ (the widget extension is
# `VantrelWidgets`). Each carries its headers as a file set, and is also known
# by the name a host sees in the installed package: `Vantrel::Policy`,
# `Vantrel::Core`, `Vantrel::Widgets`. The archives are compiled
# position-independent, so that a host's shared library (a plugin) can link
# them; they stay archives whatever BUILD_SHARED_LIBS says, as the hook
# program takes from them only the objects on its road. The libraries share
# one precompiled header, made with the first of them. VANTREL_BUILT_LAYERS is
# set to the layers built, VANTREL_BUILT_TARGETS to their targets and
# VantrelCore (made only when every library of VantrelCore/ is built).
function(vantrel_build_layers)
  vantrel_wanted_layers(wanted)
  set(built "")
  set(core "")
  foreach(layer ${VANTREL_LAYERS})
    if(NOT layer IN_LIST wanted)
      continue()
    endif()
    set(folder ${VANTREL_ROOT}/${VANTREL_LAYER_${layer}_FOLDER})
    vantrel_layer_files(sources ${layer} ${folder} "*.cpp")
    list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
    vantrel_layer_files(headers ${layer} ${folder} "*.hpp")
    set(target Vantrel${layer})
    if(sources)
      add_library(${target} STATIC ${sources})
      set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
      set(scope PUBLIC)
      vantrel_reaches_own_flags(own_flags ${layer})
      if(NOT pch_owner OR own_flags)
        target_precompile_headers(${target} PRIVATE <nlohmann/json.hpp> <string> <vector> <optional> <variant> <map>)
        if(NOT pch_owner)
          set(pch_owner ${target})
        endif()
      else()
        target_precompile_headers(${target} REUSE_FROM ${pch_owner})
      endif()
      vantrel_unity(${target})
    else()
      add_library(${target} INTERFACE)
      set(scope INTERFACE)
    endif()
    target_include_directories(${target} ${scope} $<BUILD_INTERFACE:${VANTREL_ROOT}> $<INSTALL_INTERFACE:include>)
    if(headers)
      target_sources(${target} ${scope} FILE_SET HEADERS BASE_DIRS ${VANTREL_ROOT} FILES ${headers})
    endif()
    set_target_properties(${target} PROPERTIES EXPORT_NAME ${layer})
    add_library(Vantrel::${layer} ALIAS ${target})
    foreach(dependency ${VANTREL_LAYER_${layer}_DEPENDS})
      target_link_libraries(${target} ${scope} Vantrel${dependency})
    endforeach()
    if(VANTREL_LAYER_${layer}_LINKS)
      target_link_libraries(${target} ${scope} ${VANTREL_LAYER_${layer}_LINKS})
    endif()
    list(APPEND built ${target})
    if(VANTREL_LAYER_${layer}_FOLDER MATCHES "^VantrelCore/")
      list(APPEND core ${target})
    endif()
  endforeach()
  # A host's code includes the headers, which are C++20.
  target_compile_features(VantrelPlatform PUBLIC cxx_std_20)
  # Vantrel::Core is every library of VantrelCore/: a build that leaves one
  # out (VANTREL_ONLY) has no Vantrel::Core, rather than one whose headers
  # include what it does not hold.
  set(complete ON)
  foreach(layer ${VANTREL_LAYERS})
    if(VANTREL_LAYER_${layer}_FOLDER MATCHES "^VantrelCore/" AND NOT layer IN_LIST wanted)
      set(complete OFF)
    endif()
  endforeach()
  if(complete)
    add_library(VantrelCore INTERFACE)
    target_link_libraries(VantrelCore INTERFACE ${core})
    set_target_properties(VantrelCore PROPERTIES EXPORT_NAME Core)
    add_library(Vantrel::Core ALIAS VantrelCore)
    list(APPEND built VantrelCore)
  endif()
  set(VANTREL_BUILT_LAYERS ${wanted} PARENT_SCOPE)
  set(VANTREL_BUILT_TARGETS ${built} PARENT_SCOPE)
endfunction()
