# The Qt and standard headers most files include, precompiled once per kind
# of target and reused by every target of that kind (same flags and Qt
# modules): "core" for the QtCore/QtSql libraries, "ui" for the form
# libraries, "test" for the test executables.
set(KORVEL_PCH_core
    <algorithm> <functional> <memory> <optional> <vector>
    <QByteArray> <QCoreApplication> <QDate> <QDateTime> <QDir> <QFile> <QFileInfo>
    <QHash> <QList> <QRegularExpression> <QSet> <QSqlError> <QSqlQuery> <QString>
    <QStringList> <QVariant>)
set(KORVEL_PCH_ui ${KORVEL_PCH_core}
    <QApplication> <QCheckBox> <QComboBox> <QDialog> <QGridLayout> <QGroupBox>
    <QHBoxLayout> <QHeaderView> <QKeyEvent> <QLabel> <QLineEdit> <QPointer>
    <QPushButton> <QTableWidget> <QTimer> <QVBoxLayout> <QWidget>)
set(KORVEL_PCH_test ${KORVEL_PCH_ui} <QTemporaryDir> <QTest> <gtest/gtest.h>)

# korvel_pch(<target> core|ui|test): the first target of a kind makes the
# precompiled header, the others reuse it. Clang (the fuzz build) refuses a
# header made with other macros (the YAZ libraries add some), so there each
# target makes its own, without the time stamp that would keep ccache from
# reusing it in another build.
function(korvel_pch target kind)
  if(NOT KORVEL_PCH)
    return()
  endif()
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${target} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
  endif()
  get_property(owner GLOBAL PROPERTY KORVEL_PCH_OWNER_${kind})
  if(owner AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_precompile_headers(${target} REUSE_FROM ${owner})
  else()
    target_precompile_headers(${target} PRIVATE ${KORVEL_PCH_${kind}})
    set_property(GLOBAL PROPERTY KORVEL_PCH_OWNER_${kind} ${target})
  endif()
endfunction()

# rcc stamps every resource with its file's modification time, which a fresh
# checkout sets to the time of the clone: the generated source would differ
# in every checkout and miss the compiler cache. The resources get a fixed
# stamp instead (nothing reads a resource's time).
get_target_property(korvel_rcc_real Qt6::rcc IMPORTED_LOCATION)
if(NOT korvel_rcc_real)
  get_target_property(korvel_rcc_real Qt6::rcc IMPORTED_LOCATION_RELEASE)
endif()
set(KORVEL_RCC ${PROJECT_BINARY_DIR}/korvel-rcc)
file(WRITE ${KORVEL_RCC}
     "#!/bin/sh\nSOURCE_DATE_EPOCH=1 exec '${korvel_rcc_real}' \"$@\"\n")
file(CHMOD ${KORVEL_RCC} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
     GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# korvel_folder(<name> DIR <dir> [EXCLUDE <subdir>...] [DEPS ...] [UI_DEPS ...])
#
# One folder of the source tree becomes up to two static libraries:
#   <name>     every .cpp/.h below <dir> except those under a ui/ or app/ folder;
#              links QtCore and QtSql only (rules, statements, file formats).
#   <name>_ui  the files under <dir>/ui/ (forms and dialogs), linking <name>
#              and Qt Widgets/PrintSupport.
# Files under <dir>/app/ belong to the folder's executable (korvel_program).
# EXCLUDE names sub-folders of <dir> that are libraries of their own.
function(korvel_folder name)
  cmake_parse_arguments(K "" "DIR" "EXCLUDE;DEPS;UI_DEPS" ${ARGN})
  file(GLOB_RECURSE files CONFIGURE_DEPENDS
       ${K_DIR}/*.cpp ${K_DIR}/*.h ${K_DIR}/*.qrc)
  # Sorted by the path below <dir>, so that a ui/ or app/ above the source
  # tree (a work tree named ui, say) does not count.
  set(core)
  set(uis)
  foreach(f ${files})
    file(RELATIVE_PATH rel ${K_DIR} ${f})
    set(skip FALSE)
    foreach(ex ${K_EXCLUDE})
      if(rel MATCHES "^${ex}/")
        set(skip TRUE)
      endif()
    endforeach()
    if(skip OR rel MATCHES "(^|/)app/")
      continue()
    elseif(rel MATCHES "(^|/)ui/")
      list(APPEND uis ${f})
    else()
      list(APPEND core ${f})
    endif()
  endforeach()
  if(core)
    add_library(${name} STATIC ${core})
    set_target_properties(${name} PROPERTIES AUTORCC_EXECUTABLE ${KORVEL_RCC})
  else()
    add_library(${name} INTERFACE)
  endif()
  if(core)
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC Qt6::Core Qt6::Sql ${K_DEPS})
    korvel_pch(${name} core)
  else()
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE Qt6::Core Qt6::Sql ${K_DEPS})
  endif()
  if(uis)
    add_library(${name}_ui STATIC ${uis})
    set_target_properties(${name}_ui PROPERTIES AUTORCC_EXECUTABLE ${KORVEL_RCC})
    target_link_libraries(${name}_ui PUBLIC ${name} Qt6::Gui Qt6::Widgets
                          Qt6::PrintSupport ${K_UI_DEPS})
    korvel_pch(${name}_ui ui)
  endif()
endfunction()

# korvel_program(<ExeName> DIR <dir> LIBS ... [NOT_IN_PACKAGE]): the files
# under <dir>/app/, the folder that stands above the program's sub-folders:
# its main.cpp and the registration of its forms. The files beside main.cpp
# make the library <ExeName>_app (the tests link it to register the forms as
# the program does). NOT_IN_PACKAGE: the Debian package leaves the program
# out (the installation wizard travels beside the package, not in it).
function(korvel_program exe)
  cmake_parse_arguments(K "NOT_IN_PACKAGE" "DIR" "LIBS" ${ARGN})
  file(GLOB_RECURSE files CONFIGURE_DEPENDS
       ${K_DIR}/app/*.cpp ${K_DIR}/app/*.h ${K_DIR}/app/*.qrc)
  set(mains ${files})
  list(FILTER mains INCLUDE REGEX "/app/main\\.cpp$")
  list(FILTER files EXCLUDE REGEX "/app/main\\.cpp$")
  set(libs ${K_LIBS})
  if(files)
    add_library(${exe}_app STATIC ${files})
    target_link_libraries(${exe}_app PUBLIC ${K_LIBS})
    korvel_pch(${exe}_app ui)
    set(libs ${exe}_app)
  endif()
  add_executable(${exe} ${mains})
  target_link_libraries(${exe} PRIVATE ${libs})
  korvel_pch(${exe} ui)
  set_target_properties(${exe} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin
                        AUTORCC_EXECUTABLE ${KORVEL_RCC})
  if(NOT (KORVEL_PACKAGE AND K_NOT_IN_PACKAGE))
    install(TARGETS ${exe} RUNTIME DESTINATION ${KORVEL_INSTALL_BINDIR})
  endif()
  # `korvel_programs` builds the programs alone (scripts/start.sh), without
  # the tests and benchmarks.
  if(NOT TARGET korvel_programs)
    add_custom_target(korvel_programs)
  endif()
  add_dependencies(korvel_programs ${exe})
endfunction()

# korvel_tests(<name> DIR <dir> LIBS ...): one GoogleTest executable made of
# every .cpp in <dir>; each test case becomes a CTest test of its own.
function(korvel_tests name)
  cmake_parse_arguments(K "" "DIR" "LIBS" ${ARGN})
  file(GLOB files CONFIGURE_DEPENDS ${K_DIR}/*.cpp ${K_DIR}/*.h)
  add_executable(test_${name} ${files})
  target_link_libraries(test_${name} PRIVATE korvel_testsupport ${K_LIBS})
  korvel_pch(test_${name} test)
  gtest_discover_tests(test_${name} DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
                       DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                                  TIMEOUT 300)
endfunction()
