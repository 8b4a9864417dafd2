# The installed suite: every library as libstrata-<name>.so with a version and
# a SONAME, its public headers on their module paths under include/, the CMake
# package `strata` (imported targets strata::<name>) and one pkg-config file
# per library. strata_install(<targets...>) runs once, after every library is
# defined, so a deliverable's CMakeLists needs nothing of it: it reads what
# each target already carries (its include folders, the libraries it links)
# and rewrites the parts that name this tree so that the export is relocatable.
#
# strata_public_headers(<out> <target>) gives the target's public headers, as
# "<root>|<path under the root>", the list both the install and the
# all-headers check (strata_header_checks) walk.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# The include folders of a target that lie in this tree: its header roots.
function(strata_header_roots out target)
  get_target_property(dirs ${target} INTERFACE_INCLUDE_DIRECTORIES)
  set(roots "")
  foreach(d ${dirs})
    string(REGEX REPLACE "^\\$<BUILD_INTERFACE:(.*)>$" "\\1" d "${d}")
    cmake_path(SET d NORMALIZE "${d}")
    string(REGEX REPLACE "/$" "" d "${d}")
    string(FIND "${d}" "${PROJECT_SOURCE_DIR}/" at)
    if(at EQUAL 0)
      list(APPEND roots ${d})
    endif()
  endforeach()
  set(${out} ${roots} PARENT_SCOPE)
endfunction()

function(strata_public_headers out target)
  strata_header_roots(roots ${target})
  set(result "")
  foreach(root ${roots})
    # Only what lies under the root's strata/ is public: tests and sources
    # beside it are not.
    file(GLOB_RECURSE hs CONFIGURE_DEPENDS ${root}/strata/*.hpp ${root}/strata/*.h)
    foreach(h ${hs})
      file(RELATIVE_PATH rel ${root} ${h})
      list(APPEND result "${root}|${rel}")
    endforeach()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Links of a target that are libraries of the suite: its "uses".
function(strata_uses out target all)
  get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
  set(uses "")
  foreach(l ${links})
    if(l IN_LIST all AND NOT l STREQUAL target)
      list(APPEND uses ${l})
    endif()
  endforeach()
  set(${out} ${uses} PARENT_SCOPE)
endfunction()

function(strata_install)
  set(all ${ARGN})
  set(pcdir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
  set(cmakedir ${CMAKE_INSTALL_LIBDIR}/cmake/strata)
  # The .pc files find the prefix from their own place, so the install can move.
  file(RELATIVE_PATH pc_to_prefix /p/${pcdir} /p)
  string(REGEX REPLACE "/$" "" pc_to_prefix "${pc_to_prefix}")
  # GMP through its own pkg-config file where the system has one (Debian's
  # libgmp-dev does): the platform's headers call it inline, so it is a
  # public Requires, with its Cflags. Without gmp.pc, -lgmp as before.
  find_package(PkgConfig QUIET)
  set(gmp_pc FALSE)
  if(PKG_CONFIG_FOUND)
    pkg_check_modules(STRATA_GMP_PC QUIET gmp)
    set(gmp_pc ${STRATA_GMP_PC_FOUND})
  endif()

  foreach(t ${all})
    set_target_properties(${t} PROPERTIES
      OUTPUT_NAME strata-${t}
      VERSION ${PROJECT_VERSION}
      SOVERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}
      # Installed libraries find each other beside themselves.
      INSTALL_RPATH "$ORIGIN")

    # Include folders: this tree's only while building; the prefix's include/
    # once installed. Folders outside the tree (GMP's) come from strata::gmp.
    get_target_property(dirs ${t} INTERFACE_INCLUDE_DIRECTORIES)
    set(iface "")
    foreach(d ${dirs})
      if(d MATCHES "^\\$<")
        list(APPEND iface "${d}")
      else()
        list(APPEND iface "$<BUILD_INTERFACE:${d}>")
      endif()
    endforeach()
    list(APPEND iface "$<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>")
    set_target_properties(${t} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${iface}")

    get_target_property(links ${t} INTERFACE_LINK_LIBRARIES)
    set(ilinks "")
    foreach(l ${links})
      if("${l}" STREQUAL "${GMP_LIBRARY}")
        list(APPEND ilinks "$<BUILD_INTERFACE:${GMP_LIBRARY}>" "$<INSTALL_INTERFACE:strata::gmp>")
      else()
        list(APPEND ilinks "${l}")
      endif()
    endforeach()
    set_target_properties(${t} PROPERTIES INTERFACE_LINK_LIBRARIES "${ilinks}")

    strata_public_headers(headers ${t})
    foreach(entry ${headers})
      string(REPLACE "|" ";" parts "${entry}")
      list(GET parts 0 root)
      list(GET parts 1 rel)
      get_filename_component(reldir "${rel}" DIRECTORY)
      install(FILES ${root}/${rel} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${reldir})
    endforeach()

    # The suite's libraries at this very version: they are built together.
    strata_uses(uses ${t} "${all}")
    set(requires "")
    foreach(u ${uses})
      list(APPEND requires "strata-${u} = ${PROJECT_VERSION}")
    endforeach()
    if(t STREQUAL platform)
      if(gmp_pc)
        list(APPEND requires gmp)
        set(extra_libs " -pthread")
      else()
        set(extra_libs " -lgmp -pthread")
      endif()
    else()
      set(extra_libs "")
      list(PREPEND requires "strata-platform = ${PROJECT_VERSION}")
    endif()
    list(REMOVE_DUPLICATES requires)
    string(REPLACE ";" ", " requires "${requires}")
    set(pc "${CMAKE_CURRENT_BINARY_DIR}/pkgconfig/strata-${t}.pc")
    file(CONFIGURE OUTPUT ${pc} @ONLY CONTENT
"prefix=\${pcfiledir}/${pc_to_prefix}
libdir=\${prefix}/${CMAKE_INSTALL_LIBDIR}
includedir=\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}

Name: strata-${t}
Description: strata ${t} library (C++20)
Version: ${PROJECT_VERSION}
Requires: ${requires}
Libs: -L\${libdir} -lstrata-${t}${extra_libs}
Cflags: -I\${includedir}
")
    install(FILES ${pc} DESTINATION ${pcdir})
  endforeach()

  # The standard and the GMP dependency reach every user through the platform.
  target_compile_features(platform INTERFACE cxx_std_20)
  install(TARGETS ${all} EXPORT strataTargets
          LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
          ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
          RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(EXPORT strataTargets NAMESPACE strata:: DESTINATION ${cmakedir})

  set(STRATA_COMPONENTS ${all})
  configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/strataConfig.cmake.in
    ${CMAKE_CURRENT_BINARY_DIR}/strataConfig.cmake INSTALL_DESTINATION ${cmakedir})
  write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/strataConfigVersion.cmake
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/strataConfig.cmake
                ${CMAKE_CURRENT_BINARY_DIR}/strataConfigVersion.cmake
          DESTINATION ${cmakedir})
endfunction()
