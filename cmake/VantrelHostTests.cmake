# The host's view as tests of the main build: the installed package and the
# embedded checkout, each building examples/host (cmake/VantrelHostExample.cmake).
# A broken export, package configuration or embedding fails them.
#
# Host.Installed installs this build, so its archives and the example carry
# the same flags (the sanitizers' under `make test`). Host.Embedded compiles
# the libraries that Vantrel::Policy links a second time, without optimising
# or sanitizing, to keep that second build short.
if(VANTREL_ONLY)
  return()
endif()

set(host_flags "")
if(VANTREL_SANITIZE)
  set(host_flags "-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined")
elseif(VANTREL_TSAN)
  set(host_flags "-fsanitize=thread")
endif()

add_test(NAME Host.Installed
         COMMAND ${CMAKE_COMMAND} -DMODE=installed -DROOT=${PROJECT_SOURCE_DIR} -DBUILD=${PROJECT_BINARY_DIR}
                 -DWORK=${PROJECT_BINARY_DIR}/host/installed -DGENERATOR=${CMAKE_GENERATOR}
                 -DCXX=${CMAKE_CXX_COMPILER} -DBUILD_TYPE=${CMAKE_BUILD_TYPE} "-DFLAGS=${host_flags}"
                 -DLAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER} -P ${PROJECT_SOURCE_DIR}/cmake/VantrelHostExample.cmake)
add_test(NAME Host.Embedded
         COMMAND ${CMAKE_COMMAND} -DMODE=embedded -DROOT=${PROJECT_SOURCE_DIR} -DBUILD=${PROJECT_BINARY_DIR}
                 -DWORK=${PROJECT_BINARY_DIR}/host/embedded -DGENERATOR=${CMAKE_GENERATOR}
                 -DCXX=${CMAKE_CXX_COMPILER} -DBUILD_TYPE= -DFLAGS= -DLAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER}
                 -P ${PROJECT_SOURCE_DIR}/cmake/VantrelHostExample.cmake)
set_tests_properties(Host.Installed Host.Embedded PROPERTIES TIMEOUT 1800)
