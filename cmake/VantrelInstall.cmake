# `cmake --install` lays out what a host app builds against:
#
#   include/VantrelCore/…, include/VantrelWidgets/…   the headers, as included
#   lib/libVantrel<Library>.a                         one archive per library (position-independent)
#   lib/cmake/Vantrel/                                the package: find_package(Vantrel CONFIG)
#   bin/vantrel-hook, vantrel-hook-statusline, vantrel-widgets   the programs built
#
# The package's targets: Vantrel::Core (every library of VantrelCore, in a
# build of all of them), Vantrel::Widgets (the widget extension with what it
# uses), each library by its name in VantrelCore/Layers.cmake
# (Vantrel::Policy, Vantrel::Bridge, …), and the programs built, as imported
# programs under their own names (Vantrel::vantrel-hook, …). Its outside
# libraries are found again by the package itself
# (cmake/VantrelDependencies.cmake is installed beside it).
#
# The install rules themselves are made at the end of the top project's
# folder. In a host that adds this checkout with add_subdirectory(…
# EXCLUDE_FROM_ALL), CMake leaves the install rules of that subfolder out of
# the host's install (silently), and its build makes only what the host's
# targets link: so with VANTREL_INSTALL=ON the rules are made in the host's
# own folder, and everything they install is built with the host's build.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# The package finds Cairo and Pango only when it holds the widget kit and a
# host asks for the widgets. Its components are the names of its libraries
# (Core, Policy, Widgets, …).
set(VANTREL_PACKAGE_DRAWS ${VANTREL_DRAWS})
set(VANTREL_PACKAGE_ONLY "${VANTREL_ONLY}")
set(VANTREL_PACKAGE_PARTS "")
foreach(target ${VANTREL_BUILT_TARGETS})
  get_target_property(part ${target} EXPORT_NAME)
  list(APPEND VANTREL_PACKAGE_PARTS ${part})
endforeach()
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/VantrelConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/VantrelConfig.cmake
                              INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Vantrel)
# While the version is 0.x, a minor version may change what a host calls:
# find_package(Vantrel 0.1) takes 0.1 and its patch releases, not 0.2.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/VantrelConfigVersion.cmake
                                 VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)

# What the rules install, kept for the deferred call (which runs in the top
# project's folder, where this folder's variables are not seen).
set(programs "")
foreach(program vantrel-hook vantrel-hook-statusline vantrel-widgets)
  if(TARGET ${program})
    list(APPEND programs ${program})
  endif()
endforeach()
set_property(GLOBAL PROPERTY VANTREL_INSTALL_TARGETS ${VANTREL_BUILT_TARGETS})
set_property(GLOBAL PROPERTY VANTREL_INSTALL_PROGRAMS ${programs})
set_property(GLOBAL PROPERTY VANTREL_INSTALL_FILES ${PROJECT_BINARY_DIR}/VantrelConfig.cmake
             ${PROJECT_BINARY_DIR}/VantrelConfigVersion.cmake ${CMAKE_CURRENT_LIST_DIR}/VantrelDependencies.cmake)
if(NOT PROJECT_IS_TOP_LEVEL)
  set_target_properties(${VANTREL_BUILT_TARGETS} ${programs} PROPERTIES EXCLUDE_FROM_ALL OFF)
endif()

function(vantrel_install_rules)
  include(GNUInstallDirs)
  get_property(targets GLOBAL PROPERTY VANTREL_INSTALL_TARGETS)
  get_property(programs GLOBAL PROPERTY VANTREL_INSTALL_PROGRAMS)
  get_property(files GLOBAL PROPERTY VANTREL_INSTALL_FILES)
  set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Vantrel)
  install(TARGETS ${targets} ${programs} EXPORT VantrelTargets
          ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
          RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
          FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
  install(EXPORT VantrelTargets NAMESPACE Vantrel:: DESTINATION ${package_dir})
  install(FILES ${files} DESTINATION ${package_dir})
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL vantrel_install_rules)
