# Builds and runs examples/host as an outsider would, in script mode (a test
# of the main build, see cmake/VantrelHostTests.cmake):
#
#   installed: installs the main build into WORK/prefix, configures the example
#              against that package and builds and runs both of its programs;
#   embedded:  configures the example with the checkout inside it
#              (add_subdirectory) and builds and runs its one-library program,
#              which compiles only the libraries that one links.
#
# Takes -DMODE=installed|embedded -DROOT=<checkout> -DBUILD=<main build folder>
# -DWORK=<folder> -DGENERATOR=… -DCXX=… -DBUILD_TYPE=… -DFLAGS=… -DLAUNCHER=…
cmake_minimum_required(VERSION 3.25)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    string(REPLACE ";" " " shown "${ARGN}")
    message(FATAL_ERROR "failed (${result}): ${shown}")
  endif()
endfunction()

set(example ${WORK}/example)
set(common -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_BUILD_TYPE=${BUILD_TYPE} "-DCMAKE_CXX_FLAGS=${FLAGS}")
if(LAUNCHER)
  list(APPEND common -DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER})
endif()

if(MODE STREQUAL "installed")
  file(REMOVE_RECURSE ${WORK}/prefix)
  run(${CMAKE_COMMAND} --install ${BUILD} --prefix ${WORK}/prefix)
  run(${CMAKE_COMMAND} -S ${ROOT}/examples/host -B ${example} ${common} -DCMAKE_PREFIX_PATH=${WORK}/prefix)
  run(${CMAKE_COMMAND} --build ${example})
  run(${example}/vantrel-host ${WORK}/call-todos.png)
  run(${example}/vantrel-host-policy)
elseif(MODE STREQUAL "embedded")
  run(${CMAKE_COMMAND} -S ${ROOT}/examples/host -B ${example} ${common} -DVANTREL_HOST_EMBED=${ROOT})
  run(${CMAKE_COMMAND} --build ${example} --target vantrel-host-policy)
  run(${example}/vantrel-host-policy)
else()
  message(FATAL_ERROR "MODE must be installed or embedded")
endif()
