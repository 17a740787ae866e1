# `cmake --install` lays out what a host app builds against:
#
#   include/VantrelCore/…, include/VantrelWidgets/…   the headers, as included
#   lib/libVantrel<Library>.a                         one archive per library (position-independent)
#   lib/cmake/Vantrel/                                the package: find_package(Vantrel CONFIG)
#   bin/vantrel-hook, vantrel-hook-statusline, vantrel-widgets   the programs built
#
# The package's targets: Vantrel::Core (every library of VantrelCore),
# Vantrel::Widgets (the widget extension with what it uses), and each library
# by its name in VantrelCore/Layers.cmake (Vantrel::Policy, Vantrel::Bridge, …).
# Its outside libraries are found again by the package itself
# (cmake/VantrelDependencies.cmake is installed beside it).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(VANTREL_INSTALL_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Vantrel)

install(TARGETS ${VANTREL_BUILT_TARGETS} EXPORT VantrelTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT VantrelTargets NAMESPACE Vantrel:: DESTINATION ${VANTREL_INSTALL_PACKAGE_DIR})

# The package finds Cairo and Pango only when it holds the widget kit. Its
# components are the names of its targets (Core, Policy, Widgets, …).
set(VANTREL_PACKAGE_DRAWS ${VANTREL_DRAWS})
set(VANTREL_PACKAGE_PARTS "")
foreach(target ${VANTREL_BUILT_TARGETS})
  get_target_property(part ${target} EXPORT_NAME)
  list(APPEND VANTREL_PACKAGE_PARTS ${part})
endforeach()
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/VantrelConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/VantrelConfig.cmake
                              INSTALL_DESTINATION ${VANTREL_INSTALL_PACKAGE_DIR})
# While the version is 0.x, a minor version may change what a host calls:
# find_package(Vantrel 0.1) takes 0.1 and its patch releases, not 0.2.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/VantrelConfigVersion.cmake
                                 VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/VantrelConfig.cmake ${PROJECT_BINARY_DIR}/VantrelConfigVersion.cmake
              ${CMAKE_CURRENT_LIST_DIR}/VantrelDependencies.cmake
        DESTINATION ${VANTREL_INSTALL_PACKAGE_DIR})

# The programs, those this build makes.
foreach(program vantrel-hook vantrel-hook-statusline vantrel-widgets)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
