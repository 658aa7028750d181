# Install rules, in the Filesystem Hierarchy Standard layout of GNUInstallDirs.
#
#   mirandol_install_program(NAME)     a program in bin/ with its manual page
#                                      NAME.1, kept beside its CMakeLists.txt
#   mirandol_install_library(NAME PACKAGE deb-name SUMMARY text
#                            [DEPENDS deb ...] [RECOMMENDS deb ...])
#                                      a shared library with its SONAME links,
#                                      public headers (include/ of its folder),
#                                      pkg-config file and CMake package files;
#                                      DEPENDS and RECOMMENDS name the Debian
#                                      packages it needs at run time that
#                                      dpkg-shlibdeps cannot see (plugins,
#                                      fonts, services)
#
# Each install goes into a CPack component: "station" (the programs and their
# data), one per library (its runtime package) and "development".

# Debian's loader searches the multiarch library folder under /usr/local as
# well as under /usr, so libraries go there under any prefix. "lib" is what
# GNUInstallDirs caches when a package's files include it before us (give an
# absolute path to really install into <prefix>/lib).
if(CMAKE_LIBRARY_ARCHITECTURE AND (NOT DEFINED CACHE{CMAKE_INSTALL_LIBDIR} OR
                                   "$CACHE{CMAKE_INSTALL_LIBDIR}" STREQUAL "lib"))
  set(CMAKE_INSTALL_LIBDIR "lib/${CMAKE_LIBRARY_ARCHITECTURE}" CACHE PATH
      "Object code libraries (lib)" FORCE)
endif()
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# Paths from the programs' folder to the libraries and the shared data, so
# that an installed tree can be moved as a whole (a temporary prefix, a
# package unpacked into another root).
file(RELATIVE_PATH MIRANDOL_BIN_TO_LIB "${CMAKE_INSTALL_FULL_BINDIR}" "${CMAKE_INSTALL_FULL_LIBDIR}")
file(RELATIVE_PATH MIRANDOL_BIN_TO_DATA "${CMAKE_INSTALL_FULL_BINDIR}" "${CMAKE_INSTALL_FULL_DATADIR}/mirandol")
set(MIRANDOL_INSTALL_DATADIR "${CMAKE_INSTALL_DATADIR}/mirandol")

# FILE compressed for a Debian package (gzip -9n: no name, no time stamp)
# into OUT at build time, by a target of its own.
function(mirandol_gzip_file file out)
  string(MAKE_C_IDENTIFIER "gzip_${out}" target)
  add_custom_command(OUTPUT ${out}
    COMMAND sh -c "gzip -9nc '${file}' > '${out}'"
    DEPENDS ${file} VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${out})
endfunction()

function(mirandol_install_program target)
  set(page ${CMAKE_CURRENT_SOURCE_DIR}/${target}.1)
  if(NOT EXISTS ${page})
    message(FATAL_ERROR "${target}: an installed program needs its manual page ${page}")
  endif()
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "\$ORIGIN/${MIRANDOL_BIN_TO_LIB}")
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT station)
  set(gz ${PROJECT_BINARY_DIR}/man/${target}.1.gz)
  mirandol_gzip_file(${page} ${gz})
  install(FILES ${gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT station)
endfunction()

# What a consumer of `target` must find first: its public link libraries,
# as find_dependency() calls and as pkg-config module names.
function(mirandol_library_dependencies target out_cmake out_pc)
  get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
  set(cmake_lines "")
  set(pc_modules "")
  foreach(link IN LISTS links)
    if(NOT link)
      continue()
    elseif(link MATCHES "^Qt6::(.+)$")
      string(APPEND cmake_lines "find_dependency(Qt6 COMPONENTS ${CMAKE_MATCH_1})\n")
      list(APPEND pc_modules "Qt6${CMAKE_MATCH_1}")
      # Qt's headers, CMake and pkg-config files for the development package.
      set_property(GLOBAL APPEND PROPERTY MIRANDOL_DEVELOPMENT_DEPENDS qt6-base-dev)
    elseif(TARGET ${link} AND NOT link MATCHES "::")
      # One of our own libraries, installed by mirandol_install_library.
      string(APPEND cmake_lines "find_dependency(${link} ${PROJECT_VERSION} EXACT)\n")
      string(TOLOWER ${link} module)
      list(APPEND pc_modules "${module} = ${PROJECT_VERSION}")
    else()
      message(FATAL_ERROR "${target}: say in mirandol_library_dependencies how a consumer finds ${link}")
    endif()
  endforeach()
  list(JOIN pc_modules ", " pc_requires)
  set(${out_cmake} "${cmake_lines}" PARENT_SCOPE)
  set(${out_pc} "${pc_requires}" PARENT_SCOPE)
endfunction()

function(mirandol_install_library target)
  cmake_parse_arguments(L "" "PACKAGE;SUMMARY" "DEPENDS;RECOMMENDS" ${ARGN})
  if(NOT L_PACKAGE OR NOT L_SUMMARY)
    message(FATAL_ERROR "mirandol_install_library(${target}) needs PACKAGE and SUMMARY")
  endif()
  string(TOLOWER ${target} component)
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "\$ORIGIN")
  # The libraries' C++ headers are C++20; their C interfaces are plain C.
  target_compile_features(${target} INTERFACE cxx_std_20)
  install(TARGETS ${target} EXPORT ${target}Targets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
            COMPONENT ${component} NAMELINK_COMPONENT development
    INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
  install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/include/
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)

  # CMake package: find_package(NAME) gives the target NAME::NAME.
  set(cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/${target})
  set(staging ${PROJECT_BINARY_DIR}/install/${target})
  mirandol_library_dependencies(${target} LIBRARY_DEPENDENCIES PC_REQUIRES)
  set(LIBRARY_NAME ${target})
  configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/LibraryConfig.cmake.in
    ${staging}/${target}Config.cmake INSTALL_DESTINATION ${cmake_dir})
  write_basic_package_version_file(${staging}/${target}ConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
  install(EXPORT ${target}Targets NAMESPACE ${target}:: DESTINATION ${cmake_dir}
    COMPONENT development)
  install(FILES ${staging}/${target}Config.cmake ${staging}/${target}ConfigVersion.cmake
    DESTINATION ${cmake_dir} COMPONENT development)

  # pkg-config file, written at install time: it names the prefix the tree
  # is installed under (a package's /usr, a temporary prefix).
  set(PC_NAME ${target})
  set(PC_SUMMARY ${L_SUMMARY})
  set(PC_PREFIX "@PC_PREFIX@")  # filled in at install time
  configure_file(${PROJECT_SOURCE_DIR}/cmake/library.pc.in ${staging}/${component}.pc.in @ONLY)
  install(CODE "
    set(PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
    configure_file(\"${staging}/${component}.pc.in\" \"${staging}/${component}.pc\" @ONLY)
    file(INSTALL \"${staging}/${component}.pc\"
         DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig\")"
    COMPONENT development)

  set_property(GLOBAL APPEND PROPERTY MIRANDOL_LIBRARY_COMPONENTS ${component})
  set_property(GLOBAL PROPERTY MIRANDOL_PACKAGE_${component} ${L_PACKAGE})
  set_property(GLOBAL PROPERTY MIRANDOL_SUMMARY_${component} ${L_SUMMARY})
  set_property(GLOBAL PROPERTY MIRANDOL_TARGET_${component} ${target})
  set_property(GLOBAL PROPERTY MIRANDOL_DEPENDS_${component} ${L_DEPENDS})
  set_property(GLOBAL PROPERTY MIRANDOL_RECOMMENDS_${component} ${L_RECOMMENDS})
endfunction()
