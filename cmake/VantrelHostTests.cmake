# The host's view as tests of the main build: the installed package, the
# embedded checkout and a machine without Cairo, each building a host
# (cmake/VantrelHostExample.cmake). A broken export, package configuration,
# version file or embedding fails them, as does a warning in the host's own
# code about how it fills Vantrel's values.
#
# Host.Installed installs this build, so its archives and the example carry
# the same flags (the sanitizers' under `make test`). Host.Embedded and
# Host.WithoutWidgets each compile the libraries that Vantrel::Policy links
# once more (Host.Embedded also those of the hook programs), without
# optimising or sanitizing, to keep those builds short.
if(VANTREL_ONLY)
  return()
endif()

set(host_flags "-Werror")
if(VANTREL_SANITIZE)
  string(APPEND host_flags " -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined")
elseif(VANTREL_TSAN)
  string(APPEND host_flags " -fsanitize=thread")
endif()

set(host_tests "")
if(VANTREL_INSTALL)
  add_test(NAME Host.Installed
           COMMAND ${CMAKE_COMMAND} -DMODE=installed -DROOT=${PROJECT_SOURCE_DIR} -DBUILD=${PROJECT_BINARY_DIR}
                   -DWORK=${PROJECT_BINARY_DIR}/host/installed -DGENERATOR=${CMAKE_GENERATOR}
                   -DCXX=${CMAKE_CXX_COMPILER} -DBUILD_TYPE=${CMAKE_BUILD_TYPE} "-DFLAGS=${host_flags}"
                   -DLAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER} -P ${PROJECT_SOURCE_DIR}/cmake/VantrelHostExample.cmake)
  list(APPEND host_tests Host.Installed)
endif()
foreach(mode embedded without-widgets)
  if(mode STREQUAL "embedded")
    set(name Host.Embedded)
  else()
    set(name Host.WithoutWidgets)
  endif()
  add_test(NAME ${name}
           COMMAND ${CMAKE_COMMAND} -DMODE=${mode} -DROOT=${PROJECT_SOURCE_DIR} -DBUILD=${PROJECT_BINARY_DIR}
                   -DWORK=${PROJECT_BINARY_DIR}/host/${mode} -DGENERATOR=${CMAKE_GENERATOR}
                   -DCXX=${CMAKE_CXX_COMPILER} -DBUILD_TYPE= -DFLAGS=-Werror
                   -DLAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER} -P ${PROJECT_SOURCE_DIR}/cmake/VantrelHostExample.cmake)
  list(APPEND host_tests ${name})
endforeach()
set_tests_properties(${host_tests} PROPERTIES TIMEOUT 1800)
