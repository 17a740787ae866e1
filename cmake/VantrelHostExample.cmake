# Builds and runs examples/host as an outsider would, in script mode (a test
# of the main build, see cmake/VantrelHostTests.cmake):
#
#   installed:        installs the main build into WORK/prefix, configures the
#                     example against that package (asking for version 0.1)
#                     and builds and runs its programs, the plugin (a shared
#                     library linking the archives) and the staging of the
#                     installed hook program among them; then asks the
#                     package for components on a machine where Cairo cannot
#                     be found (all but the widgets are found) and on one
#                     where it can;
#   embedded:         configures the example with the checkout inside it
#                     (add_subdirectory … EXCLUDE_FROM_ALL), without the walk
#                     and the widgets, on a machine where Cairo cannot be
#                     found; builds it, which compiles only the libraries the
#                     policy engine and the hook programs link and makes the
#                     hook programs; runs it, staging the hook program; and
#                     installs it, which must install the host's files and no
#                     file of Vantrel's. Then, with VANTREL_INSTALL=ON (and a
#                     VANTREL_ONLY of what it built), the host's install must
#                     hold Vantrel's package, archives, headers and hook
#                     programs, and a host built against that install runs;
#   without-widgets:  on a machine where Cairo cannot be found, Vantrel as the
#                     top project stops with the reason, configures with
#                     VANTREL_WIDGETS=OFF, and builds and installs with
#                     VANTREL_ONLY=Policy; a host asking that package for
#                     versions and components gets the answers a host
#                     expects (the widgets and Vantrel::Core refused with the
#                     reason).
#
# Takes -DMODE=installed|embedded|without-widgets -DROOT=<checkout>
# -DBUILD=<main build folder> -DWORK=<folder> -DGENERATOR=… -DCXX=…
# -DBUILD_TYPE=… -DFLAGS=… -DLAUNCHER=…
cmake_minimum_required(VERSION 3.25)

# Runs a command; fails the test unless it succeeds. With OUTPUT_VARIABLE,
# its output is kept instead of shown.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    string(REPLACE ";" " " shown "${ARGN}")
    message(FATAL_ERROR "failed (${result}): ${shown}")
  endif()
endfunction()

# Runs a command that must fail, with `expected` (a regular expression) in
# what it printed.
function(run_failing expected)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REPLACE ";" " " shown "${ARGN}")
  if(result EQUAL 0)
    message(FATAL_ERROR "succeeded, but should have failed: ${shown}\n${out}${err}")
  endif()
  string(REGEX REPLACE "[ \t\r\n]+" " " printed "${out}${err}")
  if(NOT printed MATCHES "${expected}")
    message(FATAL_ERROR "failed without saying \"${expected}\": ${shown}\n${out}${err}")
  endif()
endfunction()

function(expect_files folder)
  file(GLOB_RECURSE found LIST_DIRECTORIES false RELATIVE ${folder} ${folder}/*)
  list(SORT found)
  set(expected ${ARGN})
  list(SORT expected)
  if(NOT found STREQUAL expected)
    message(FATAL_ERROR "${folder} holds:\n  ${found}\nexpected:\n  ${expected}")
  endif()
endfunction()

# A host that asks the package at `prefix` for versions and components, each
# answer printed on one line ("probe NAME: FOUND (REASON)"), configured with
# the command prefix `env` (a machine without Cairo, or nothing); fails unless
# every regular expression in `answers` matches a line.
function(probe_package folder prefix env)
  cmake_parse_arguments(PARSE_ARGV 3 probe "" "" "ANSWERS")
  file(REMOVE_RECURSE ${folder})
  file(WRITE ${folder}/CMakeLists.txt [=[
cmake_minimum_required(VERSION 3.25)
project(VantrelProbe LANGUAGES CXX)
function(probe name)
  find_package(Vantrel ${ARGN} CONFIG QUIET)
  message(STATUS "probe ${name}: ${Vantrel_FOUND} (${Vantrel_NOT_FOUND_MESSAGE}) widgets ${Vantrel_Widgets_FOUND}")
endfunction()
probe(v0.1 0.1)
probe(v0.1.0 0.1.0)
probe(v0.2 0.2)
probe(v0.0 0.0)
probe(v1 1)
probe(policy 0.1 COMPONENTS Policy)
probe(core 0.1 COMPONENTS Policy Core)
probe(widgets 0.1 COMPONENTS Policy Widgets)
probe(bridge 0.1 COMPONENTS Bridge)
probe(integrations 0.1 COMPONENTS Integrations)
probe(optional 0.1 COMPONENTS Policy OPTIONAL_COMPONENTS Widgets)
# What a host of the policy engine alone links must be whole in the package:
# a name it links that the package lacks stops the generation.
find_package(Vantrel 0.1 CONFIG REQUIRED COMPONENTS Policy)
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/probe.cpp "int main() { return 0; }\n")
add_executable(probe-policy ${CMAKE_CURRENT_BINARY_DIR}/probe.cpp)
target_link_libraries(probe-policy PRIVATE Vantrel::Policy)
if(PROBE_REQUIRED)
  find_package(Vantrel 0.1 CONFIG REQUIRED COMPONENTS ${PROBE_REQUIRED})
endif()
]=])
  execute_process(COMMAND ${env} ${CMAKE_COMMAND} -S ${folder} -B ${folder}/build ${common} -DCMAKE_PREFIX_PATH=${prefix}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the probe did not configure:\n${out}${err}")
  endif()
  foreach(answer ${probe_ANSWERS})
    if(NOT out MATCHES "${answer}")
      message(FATAL_ERROR "the probe's answers lack \"${answer}\":\n${out}")
    endif()
  endforeach()
endfunction()

# What a machine without Cairo answers a host that asks the package for
# components: the widgets are refused with the reason, the rest is found.
set(no_cairo_answers
    "probe policy: 1 \\(\\)"
    "probe optional: 1 \\(\\) widgets FALSE"
    "probe widgets: 0 \\(Cairo and PangoCairo \\(pkg-config cairo, pangocairo; Debian: libcairo2-dev, libpango1.0-dev\\), which this package's widget extension draws with, were not found\\.\\)"
    "probe v0.1: 0 \\(Cairo and PangoCairo .* were not found\\. A host that needs none of the widgets names the components it links \\(find_package\\(Vantrel 0.1 COMPONENTS Policy …\\)\\) and needs neither\\.\\)")

set(example ${WORK}/example)
set(common -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_BUILD_TYPE=${BUILD_TYPE} "-DCMAKE_CXX_FLAGS=${FLAGS}")
if(LAUNCHER)
  list(APPEND common -DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER})
endif()

# A machine without Cairo: pkg-config searches only an empty folder. Checked
# first, so that the test cannot pass for a Cairo found after all.
set(no_cairo ${CMAKE_COMMAND} -E env --unset=PKG_CONFIG_PATH PKG_CONFIG_LIBDIR=${WORK}/no-pkg-config)
if(NOT MODE STREQUAL "installed")
  file(REMOVE_RECURSE ${WORK})
  file(MAKE_DIRECTORY ${WORK}/no-pkg-config)
  find_program(PKG_CONFIG NAMES pkg-config pkgconf REQUIRED)
  run(${PKG_CONFIG} --exists cairo)
  run_failing("" ${no_cairo} ${PKG_CONFIG} --exists cairo)
endif()

if(MODE STREQUAL "installed")
  file(REMOVE_RECURSE ${WORK}/prefix)
  run(${CMAKE_COMMAND} --install ${BUILD} --prefix ${WORK}/prefix)
  run(${CMAKE_COMMAND} -S ${ROOT}/examples/host -B ${example} ${common} -DCMAKE_PREFIX_PATH=${WORK}/prefix)
  run(${CMAKE_COMMAND} --build ${example})
  run(${example}/vantrel-host ${WORK}/call-todos.png)
  run(${example}/vantrel-host-policy)
  run(${example}/vantrel-host-plugin)
  run(${example}/vantrel-host-stage)
  # The whole package asked for by a host of the other libraries on a
  # machine without Cairo, and by one with it.
  file(MAKE_DIRECTORY ${WORK}/no-pkg-config)
  probe_package(${WORK}/probe-no-cairo ${WORK}/prefix "${no_cairo}" ANSWERS ${no_cairo_answers}
                "probe core: 1 \\(\\)" "probe integrations: 1 \\(\\)")
  probe_package(${WORK}/probe ${WORK}/prefix "" ANSWERS
                "probe v0.1: 1 \\(\\)" "probe widgets: 1 \\(\\)" "probe optional: 1 \\(\\) widgets TRUE"
                "probe core: 1 \\(\\)")
elseif(MODE STREQUAL "embedded")
  run(${no_cairo} ${CMAKE_COMMAND} -S ${ROOT}/examples/host -B ${example} ${common} -DVANTREL_HOST_EMBED=${ROOT}
      -DVANTREL_HOST_WALK=OFF -DVANTREL_WIDGETS=OFF)
  run(${CMAKE_COMMAND} --build ${example})
  # Only the archives the policy engine and the hook programs' pair link were
  # built, and the host's build folder holds no compilation database of
  # Vantrel's making.
  set(linked libVantrelAgents.a libVantrelDeskRecords.a libVantrelGit.a libVantrelIntegrations.a
      libVantrelPlatform.a libVantrelPolicy.a libVantrelSessions.a libVantrelTransport.a)
  file(GLOB archives RELATIVE ${example}/vantrel ${example}/vantrel/*.a)
  list(SORT archives)
  if(NOT archives STREQUAL "${linked}")
    message(FATAL_ERROR "the host's build made these archives: ${archives}")
  endif()
  if(EXISTS ${example}/compile_commands.json)
    message(FATAL_ERROR "the embedded checkout wrote ${example}/compile_commands.json")
  endif()
  run(${example}/vantrel-host-policy)
  run(${example}/vantrel-host-plugin)
  # The host's build made the hook programs (Vantrel::vantrel-hook) and the
  # host stages them and runs the staged one.
  run(${example}/vantrel-host-stage)
  run(${CMAKE_COMMAND} --install ${example} --prefix ${WORK}/installed)
  set(host_files bin/vantrel-host-plugin bin/vantrel-host-policy bin/vantrel-host-stage lib/libvantrel-host-judge.so)
  expect_files(${WORK}/installed ${host_files})

  # VANTREL_INSTALL=ON adds Vantrel's files to the host's install, though the
  # checkout is EXCLUDE_FROM_ALL: the host's build makes them all (here the
  # libraries it built already), and the package installed is one a host
  # builds against.
  file(WRITE ${WORK}/only.cmake "set(VANTREL_ONLY \"Policy;Integrations\" CACHE STRING \"\" FORCE)\n")
  run(${no_cairo} ${CMAKE_COMMAND} -C ${WORK}/only.cmake -S ${ROOT}/examples/host -B ${example} -DVANTREL_INSTALL=ON)
  run(${CMAKE_COMMAND} --build ${example})
  run(${CMAKE_COMMAND} --install ${example} --prefix ${WORK}/with-vantrel)
  set(expected ${host_files} bin/vantrel-hook bin/vantrel-hook-statusline lib/cmake/Vantrel/VantrelConfig.cmake
      lib/cmake/Vantrel/VantrelConfigVersion.cmake lib/cmake/Vantrel/VantrelDependencies.cmake
      lib/cmake/Vantrel/VantrelTargets.cmake include/VantrelCore/Policy/PolicyEngine.hpp
      include/VantrelCore/Integrations/HookProgramStaging.hpp)
  foreach(archive ${linked})
    list(APPEND expected lib/${archive})
  endforeach()
  file(GLOB_RECURSE found LIST_DIRECTORIES false RELATIVE ${WORK}/with-vantrel ${WORK}/with-vantrel/*)
  foreach(file ${expected})
    if(NOT file IN_LIST found)
      message(FATAL_ERROR "the host's install with VANTREL_INSTALL=ON lacks ${file}; it holds:\n  ${found}")
    endif()
  endforeach()
  file(GLOB extra RELATIVE ${WORK}/with-vantrel/lib ${WORK}/with-vantrel/lib/*.a)
  list(SORT extra)
  if(NOT extra STREQUAL "${linked}")
    message(FATAL_ERROR "the host's install with VANTREL_INSTALL=ON holds these archives: ${extra}")
  endif()
  run(${no_cairo} ${CMAKE_COMMAND} -S ${ROOT}/examples/host -B ${WORK}/against-install ${common}
      -DCMAKE_PREFIX_PATH=${WORK}/with-vantrel -DVANTREL_HOST_WALK=OFF)
  run(${CMAKE_COMMAND} --build ${WORK}/against-install)
  run(${WORK}/against-install/vantrel-host-policy)
  run(${WORK}/against-install/vantrel-host-stage)
elseif(MODE STREQUAL "without-widgets")
  set(top -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_BUILD_TYPE=${BUILD_TYPE} "-DCMAKE_CXX_FLAGS=${FLAGS}")
  if(LAUNCHER)
    list(APPEND top -DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER})
  endif()
  run_failing("Cairo and PangoCairo .* were not found\\. The widget extension draws with them; -DVANTREL_WIDGETS=OFF builds without it\\."
              ${no_cairo} ${CMAKE_COMMAND} -S ${ROOT} -B ${WORK}/whole ${top})
  run(${no_cairo} ${CMAKE_COMMAND} -S ${ROOT} -B ${WORK}/whole ${top} -DVANTREL_WIDGETS=OFF)
  run(${no_cairo} ${CMAKE_COMMAND} -S ${ROOT} -B ${WORK}/policy ${top} -DVANTREL_ONLY=Policy -DVANTREL_TESTS=OFF)
  run(${CMAKE_COMMAND} --build ${WORK}/policy)
  run(${CMAKE_COMMAND} --install ${WORK}/policy --prefix ${WORK}/prefix)

  # A host that asks the package for versions and components.
  probe_package(${WORK}/probe ${WORK}/prefix "${no_cairo}" ANSWERS
      "probe v0.1: 1 \\(\\)"
      "probe v0.1.0: 1 \\(\\)"
      "probe v0.2: 0 \\(\\)"
      "probe v0.0: 0 \\(\\)"
      "probe v1: 0 \\(\\)"
      "probe policy: 1 \\(\\)"
      "probe core: 0 \\(This Vantrel package was built with VANTREL_ONLY=Policy: it holds Platform, Agents, Policy, not every library of VantrelCore, so it has no Vantrel::Core\\."
      "probe widgets: 0 \\(This Vantrel package was built without the widget extension \\(VANTREL_WIDGETS=OFF, or a VANTREL_ONLY that leaves it out\\), so it has no Vantrel::Widgets\\."
      "probe bridge: 0 \\(This Vantrel package has no component Bridge; it holds Platform, Agents, Policy\\.\\)"
      "probe optional: 1 \\(\\)")
  run_failing("Reason given by package: This Vantrel package was built without the widget extension"
              ${no_cairo} ${CMAKE_COMMAND} -S ${WORK}/probe -B ${WORK}/probe/build -DPROBE_REQUIRED=Widgets)
else()
  message(FATAL_ERROR "MODE must be installed, embedded or without-widgets")
endif()
