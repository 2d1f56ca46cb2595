# The suite as a Debian package (scripts/package.sh): the programs in
# <prefix>/lib/korvel, the start command `korvel`, the menu entries with their
# icons, the copyright and changelog, and CPack's DEB generator over the
# install rules.

set(KORVEL_PROGRAMS_DIR "${CMAKE_INSTALL_PREFIX}/${KORVEL_INSTALL_BINDIR}")
set(packaging ${PROJECT_SOURCE_DIR}/packaging)

configure_file(${packaging}/korvel.in ${PROJECT_BINARY_DIR}/packaging/korvel @ONLY)
install(PROGRAMS ${PROJECT_BINARY_DIR}/packaging/korvel DESTINATION bin)

# The menu entries (packaging/menu-entries).
file(STRINGS ${packaging}/menu-entries entries REGEX "^[^#]" ENCODING UTF-8)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${packaging}/menu-entries)
foreach(entry ${entries})
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 program)
  list(GET fields 1 entry_icon)
  list(GET fields 2 entry_name)
  list(GET fields 3 entry_comment)
  if(program STREQUAL "Korvel")
    set(entry_exec "${CMAKE_INSTALL_PREFIX}/bin/korvel")
  else()
    set(entry_exec "${KORVEL_PROGRAMS_DIR}/${program}")
  endif()
  configure_file(${packaging}/korvel.desktop.in
                 ${PROJECT_BINARY_DIR}/packaging/${entry_icon}.desktop @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/packaging/${entry_icon}.desktop DESTINATION share/applications)
endforeach()

# Icons: the drawing itself, and pictures at the theme's fixed sizes made
# from it when the package is built.
find_program(KORVEL_RSVG_CONVERT rsvg-convert REQUIRED) # librsvg2-bin
file(GLOB icons ${packaging}/icons/*.svg)
set(pictures)
foreach(icon ${icons})
  get_filename_component(name ${icon} NAME_WE)
  install(FILES ${icon} DESTINATION share/icons/hicolor/scalable/apps)
  foreach(size 16 22 24 32 48 64 128 256)
    set(png ${PROJECT_BINARY_DIR}/packaging/icons/${size}/${name}.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/packaging/icons/${size}
      COMMAND ${KORVEL_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${icon}
      DEPENDS ${icon} VERBATIM)
    list(APPEND pictures ${png})
    install(FILES ${png} DESTINATION share/icons/hicolor/${size}x${size}/apps)
  endforeach()
endforeach()
add_custom_target(korvel_icons ALL DEPENDS ${pictures})

# The package's dependencies: what the programs link, as dpkg-shlibdeps finds
# it, and what they load at run time: Qt's database drivers, libpq, YAZ and
# libxlsxwriter (opened when first needed: common/libpq.h, common/libyaz.h,
# common/excel/excelexport.cpp), Qt's own Chinese texts and the fonts
# (every font that scripts/install-deps.sh installs).
file(READ ${PROJECT_SOURCE_DIR}/scripts/install-deps.sh deps_script)
string(REGEX MATCHALL "fonts-[a-z0-9.+-]+" fonts "${deps_script}")
list(REMOVE_DUPLICATES fonts)
if(NOT fonts)
  message(FATAL_ERROR "scripts/install-deps.sh names no font package")
endif()
set(run_time libqt6sql6-sqlite libqt6sql6-psql libpq5 libyaz5 libxlsxwriter4 qt6-translations-l10n ${fonts})
list(JOIN run_time ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
# DbKeeper's backups of a PostgreSQL database (pg_dump, pg_restore), and the
# desktop's opening of exported files and web addresses.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "postgresql-client, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# The version rises with every commit: <project version>.<commits>+g<commit>
# (4.1.350+g1a2b3c4), so that apt installs a newer build over an older one.
# KORVEL_PACKAGE_VERSION overrides it (scripts/package.sh passes it on).
set(KORVEL_PACKAGE_VERSION "" CACHE STRING "The package's version (empty: from the commit)")
set(package_date "")
if(KORVEL_PACKAGE_VERSION)
  set(package_version ${KORVEL_PACKAGE_VERSION})
else()
  find_package(Git QUIET)
  set(count "")
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --is-shallow-repository
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE shallow
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-list --count HEAD
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE count
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%h|%cD --abbrev=7
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE head
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  if(NOT count MATCHES "^[0-9]+$" OR NOT head MATCHES "^[0-9a-f]+[|]")
    message(FATAL_ERROR "The package's version is counted from the commits, and "
            "${PROJECT_SOURCE_DIR} is no git checkout: give it as KORVEL_PACKAGE_VERSION.")
  endif()
  # A shallow clone (a CI system's, say) counts only the commits it holds: its
  # package still installs and checks, but may not replace one made from a
  # whole clone.
  if(shallow STREQUAL "true")
    message(WARNING "A shallow clone counts too few commits for the package's version (${count}): "
            "fetch the whole history (git fetch --unshallow) or give KORVEL_PACKAGE_VERSION "
            "for a package that replaces older builds.")
  endif()
  string(REPLACE "|" ";" head "${head}")
  list(GET head 0 hash)
  list(GET head 1 package_date)
  set(package_version "${PROJECT_VERSION}.${count}+g${hash}")
endif()
if(NOT package_date)
  string(TIMESTAMP package_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
endif()

# /usr/share/doc/korvel: the copyright and a changelog in Debian's form, whose
# entry is this build (the package is made by the suite's own developers, so
# it is a native package: changelog.gz).
set(KORVEL_MAINTAINER "Korvel developers <packaging@korvel.example>")
set(doc ${PROJECT_BINARY_DIR}/packaging/doc)
file(MAKE_DIRECTORY ${doc})
file(WRITE ${doc}/changelog "korvel (${package_version}) unstable; urgency=medium

  * Build of the suite's sources at version ${package_version}.

 -- ${KORVEL_MAINTAINER}  ${package_date}
")
execute_process(COMMAND gzip -9nf ${doc}/changelog RESULT_VARIABLE gzipped)
if(NOT gzipped EQUAL 0)
  message(FATAL_ERROR "gzip could not compress ${doc}/changelog")
endif()
install(FILES ${packaging}/copyright ${doc}/changelog.gz DESTINATION share/doc/korvel)
# The start command's manual page.
configure_file(${packaging}/korvel.1 ${doc}/korvel.1 COPYONLY)
execute_process(COMMAND gzip -9nf ${doc}/korvel.1 RESULT_VARIABLE gzipped)
if(NOT gzipped EQUAL 0)
  message(FATAL_ERROR "gzip could not compress ${doc}/korvel.1")
endif()
install(FILES ${doc}/korvel.1.gz DESTINATION share/man/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvel)
set(CPACK_PACKAGE_VERSION ${package_version})
set(CPACK_DEBIAN_PACKAGE_VERSION ${package_version})
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "library-management suite for Chinese libraries")
set(CPACK_PACKAGE_DESCRIPTION
  "Korvel is a launcher with the administration, cataloguing, circulation,
acquisitions, periodicals and catalogue-search programs, the CNMARC
record-file tool, a Z39.50 client and the database tool, sharing one
database: an embedded SQLite file or a PostgreSQL server.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KORVEL_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME korvel.deb)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Removal disables and removes the weekday backup job that DbKeeper
# installed; a purge removes its setting too (the backups stay).
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${packaging}/prerm;${packaging}/postrm")
set(CPACK_STRIP_FILES ON)
include(CPack)
