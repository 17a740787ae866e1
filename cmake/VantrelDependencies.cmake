# The outside libraries of Vantrel, found the same way by the build (the top
# CMakeLists.txt) and by the installed package (VantrelConfig.cmake, which sets
# VANTREL_PACKAGE). Both set VANTREL_DRAWS when the widget kit is wanted (in
# the package: asked for), the only part that draws with Cairo and Pango. In
# the build a missing one stops the configure; in the package it makes
# find_package(Vantrel) fail with the reason, except Cairo and Pango, which
# leave VANTREL_DRAWS_MISSING (the reason) for the package to judge.

macro(vantrel_find_dependency)
  if(VANTREL_PACKAGE)
    find_dependency(${ARGN})
  else()
    find_package(${ARGN} REQUIRED)
  endif()
endmacro()

macro(vantrel_missing_dependency reason)
  if(VANTREL_PACKAGE)
    set(Vantrel_FOUND FALSE)
    set(Vantrel_NOT_FOUND_MESSAGE "${reason}")
    return()
  endif()
  message(FATAL_ERROR "${reason}")
endmacro()

vantrel_find_dependency(ICU 72 COMPONENTS uc i18n)
# 3.11 or later within major version 3: the JSON code looks up object members
# by std::string_view, which needs the transparent key comparison that 3.11
# brought, and uses only the library's public interface (its SAX parse among
# it), which later 3.x releases keep.
vantrel_find_dependency(nlohmann_json 3.11)
vantrel_find_dependency(OpenSSL 3 COMPONENTS Crypto)
vantrel_find_dependency(Threads)

# Language guessing: Debian's CLD2 has no CMake or pkg-config file. The code is
# in libcld2; libcld2_full holds only the larger language tables, which take
# the place of libcld2's own when loaded first, so it is linked although
# nothing names it (hence --no-as-needed around it, in the host's link too).
if(NOT TARGET CLD2::full)
  find_path(CLD2_INCLUDE_DIR cld2/public/compact_lang_det.h)
  find_library(CLD2_LIBRARY cld2)
  find_library(CLD2_FULL_LIBRARY cld2_full)
  if(NOT CLD2_INCLUDE_DIR OR NOT CLD2_LIBRARY OR NOT CLD2_FULL_LIBRARY)
    vantrel_missing_dependency("CLD2 (libcld2 and libcld2_full with its headers; Debian: libcld2-dev) was not found.")
  endif()
  add_library(CLD2::full INTERFACE IMPORTED)
  set_target_properties(CLD2::full PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${CLD2_INCLUDE_DIR}
    INTERFACE_LINK_LIBRARIES "-Wl,--push-state,--no-as-needed;${CLD2_FULL_LIBRARY};-Wl,--pop-state;${CLD2_LIBRARY}")
endif()

# Drawing of the widget kit.
if(VANTREL_DRAWS)
  vantrel_find_dependency(PkgConfig)
  if(NOT TARGET PkgConfig::Cairo)
    pkg_check_modules(Cairo IMPORTED_TARGET cairo)
  endif()
  if(NOT TARGET PkgConfig::PangoCairo)
    pkg_check_modules(PangoCairo IMPORTED_TARGET pangocairo)
  endif()
  if(NOT TARGET PkgConfig::Cairo OR NOT TARGET PkgConfig::PangoCairo)
    # The package decides (VantrelConfig.cmake): without them it still serves
    # a host that asked for the widgets only as optional components.
    if(VANTREL_PACKAGE)
      set(VANTREL_DRAWS_MISSING "Cairo and PangoCairo (pkg-config cairo, pangocairo; Debian: libcairo2-dev, libpango1.0-dev), which this package's widget extension draws with, were not found.")
      return()
    endif()
    vantrel_missing_dependency("Cairo and PangoCairo (pkg-config cairo, pangocairo; Debian: libcairo2-dev, libpango1.0-dev) were not found. The widget extension draws with them; -DVANTREL_WIDGETS=OFF builds without it.")
  endif()
endif()
