# Builds and runs examples/host as an outsider would, in script mode (a test
# of the main build, see cmake/VantrelHostTests.cmake):
#
#   installed:        installs the main build into WORK/prefix, configures the
#                     example against that package (asking for version 0.1)
#                     and builds and runs its programs, the plugin (a shared
#                     library linking the archives) among them;
#   embedded:         configures the example with the checkout inside it
#                     (add_subdirectory … EXCLUDE_FROM_ALL), without the walk
#                     and the widgets, on a machine where Cairo cannot be
#                     found; builds it, which compiles only the libraries the
#                     policy engine links; runs it; and installs it, which
#                     must install the host's files and no file of Vantrel's;
#   without-widgets:  on a machine where Cairo cannot be found, Vantrel as the
#                     top project stops with the reason, configures with
#                     VANTREL_WIDGETS=OFF, and builds and installs with
#                     VANTREL_ONLY=Policy; a host asking that package for
#                     versions and components gets the answers a host
#                     expects (the widgets refused with the reason).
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
elseif(MODE STREQUAL "embedded")
  run(${no_cairo} ${CMAKE_COMMAND} -S ${ROOT}/examples/host -B ${example} ${common} -DVANTREL_HOST_EMBED=${ROOT}
      -DVANTREL_HOST_WALK=OFF -DVANTREL_WIDGETS=OFF)
  run(${CMAKE_COMMAND} --build ${example})
  # Only the archives the policy engine links were built, and the host's
  # build folder holds no compilation database of Vantrel's making.
  file(GLOB archives RELATIVE ${example}/vantrel ${example}/vantrel/*.a)
  list(SORT archives)
  if(NOT archives STREQUAL "libVantrelAgents.a;libVantrelPlatform.a;libVantrelPolicy.a")
    message(FATAL_ERROR "the host's build made these archives: ${archives}")
  endif()
  if(EXISTS ${example}/compile_commands.json)
    message(FATAL_ERROR "the embedded checkout wrote ${example}/compile_commands.json")
  endif()
  run(${example}/vantrel-host-policy)
  run(${example}/vantrel-host-plugin)
  run(${CMAKE_COMMAND} --install ${example} --prefix ${WORK}/installed)
  expect_files(${WORK}/installed bin/vantrel-host-plugin bin/vantrel-host-policy lib/libvantrel-host-judge.so)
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

  # A host that asks the package for versions and components, each answer
  # printed on one line.
  file(WRITE ${WORK}/probe/CMakeLists.txt [=[
cmake_minimum_required(VERSION 3.25)
project(VantrelProbe LANGUAGES CXX)
function(probe name)
  find_package(Vantrel ${ARGN} CONFIG QUIET)
  message(STATUS "probe ${name}: ${Vantrel_FOUND} (${Vantrel_NOT_FOUND_MESSAGE})")
endfunction()
probe(v0.1 0.1)
probe(v0.1.0 0.1.0)
probe(v0.2 0.2)
probe(v0.0 0.0)
probe(v1 1)
probe(policy 0.1 COMPONENTS Policy Core)
probe(widgets 0.1 COMPONENTS Policy Widgets)
probe(bridge 0.1 COMPONENTS Bridge)
probe(optional 0.1 COMPONENTS Policy OPTIONAL_COMPONENTS Widgets)
if(PROBE_REQUIRED)
  find_package(Vantrel 0.1 CONFIG REQUIRED COMPONENTS Widgets)
endif()
]=])
  execute_process(COMMAND ${no_cairo} ${CMAKE_COMMAND} -S ${WORK}/probe -B ${WORK}/probe/build ${top}
                          -DCMAKE_PREFIX_PATH=${WORK}/prefix
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the probe did not configure:\n${out}${err}")
  endif()
  set(answers
      "probe v0.1: 1 \\(\\)"
      "probe v0.1.0: 1 \\(\\)"
      "probe v0.2: 0 \\(\\)"
      "probe v0.0: 0 \\(\\)"
      "probe v1: 0 \\(\\)"
      "probe policy: 1 \\(\\)"
      "probe widgets: 0 \\(This Vantrel package was built without the widget extension \\(VANTREL_WIDGETS=OFF, or a VANTREL_ONLY that leaves it out\\), so it has no Vantrel::Widgets\\."
      "probe bridge: 0 \\(This Vantrel package has no component Bridge; it holds Platform, Agents, Policy, Core\\.\\)"
      "probe optional: 1 \\(\\)")
  foreach(answer ${answers})
    if(NOT out MATCHES "${answer}")
      message(FATAL_ERROR "the probe's answers lack \"${answer}\":\n${out}")
    endif()
  endforeach()
  run_failing("Reason given by package: This Vantrel package was built without the widget extension"
              ${no_cairo} ${CMAKE_COMMAND} -S ${WORK}/probe -B ${WORK}/probe/build -DPROBE_REQUIRED=ON)
else()
  message(FATAL_ERROR "MODE must be installed, embedded or without-widgets")
endif()
