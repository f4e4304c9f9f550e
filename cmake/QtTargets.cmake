# Qt targets of the project: moc on demand and one precompiled Qt header for all of them.
#
# The header is compiled once, in werkora_qt_pch, and every Qt target reuses it; a target of its
# own per folder would compile the Qt headers again for each library and each test binary. It holds
# the classes most windows use, not the <QtWidgets> module header: that one takes twice as long to
# compile and to load for every source file and pays off only in targets of many files.
#
# Reuse needs the same compile options everywhere: a Qt target takes no options or definitions of
# its own that change the preprocessor state (GCC warns "-Winvalid-pch" and parses the headers
# instead when it cannot use the header).
#
# Printing: every Qt target links Qt Print Support through this header's target, so a library
# that prints is an ordinary Qt target with the same defines as the rest; no print code lives in
# a target of its own for the header's sake. The core libraries (Werkora.cmake) have headers of
# their own and never see it.

# ccache caches compilations with a precompiled header only with these sloppiness settings; the
# Qt targets get them through their launcher so that other targets keep the user's settings.
set(werkora_qt_launcher ${CMAKE_CXX_COMPILER_LAUNCHER})
if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
  set(werkora_qt_launcher
      ${CMAKE_COMMAND} -E env
      "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
      ${CMAKE_CXX_COMPILER_LAUNCHER})
endif()

# CONFIGURE writes the file only when it differs, so a new configure run rebuilds nothing.
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/werkora_qt_pch.cpp
     CONTENT "// Compiles the shared precompiled Qt header.\n")
add_library(werkora_qt_pch STATIC ${CMAKE_BINARY_DIR}/werkora_qt_pch.cpp)
target_link_libraries(werkora_qt_pch PUBLIC Qt6::Widgets Qt6::PrintSupport)
set(werkora_qt_pch_headers
  <QAbstractItemModel> <QDateTime> <QHash> <QList> <QMap> <QObject> <QString> <QStringList>
  <QVariant>
  <QFont>
  <QApplication> <QBoxLayout> <QDialog> <QGridLayout> <QLabel> <QLineEdit> <QMainWindow>
  <QMessageBox> <QPlainTextEdit> <QPushButton> <QTableView> <QWidget>
  <functional> <memory> <string> <vector>
)
target_precompile_headers(werkora_qt_pch PRIVATE ${werkora_qt_pch_headers})
set_target_properties(werkora_qt_pch PROPERTIES CXX_COMPILER_LAUNCHER "${werkora_qt_launcher}")

# The test binaries' own code is compiled at -O0: it runs once per test, and compiles in about a
# third of the time of -O2; the libraries under test keep the build type's optimisation. Their
# precompiled headers are made at the same option. The picture programs share the Qt header,
# made at the build type's -O2, which GCC takes only from optimised code: they are built at -O1.
set(werkora_test_optimize -O0)
set(werkora_shot_optimize $<$<NOT:$<CONFIG:Debug>>:-O1>)

# The Qt test binaries' header: the shared Qt header's classes plus GoogleTest and QTest, which
# nearly every test file includes, compiled once at the tests' options (and one of GoogleTest alone
# for the test binaries without Qt). Made by the top-level file once GoogleTest is found.
function(werkora_qt_test_pch)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/werkora_qt_test_pch.cpp
       CONTENT "// Compiles the precompiled header of the Qt test binaries.\n")
  add_library(werkora_qt_test_pch STATIC ${CMAKE_BINARY_DIR}/werkora_qt_test_pch.cpp)
  target_link_libraries(werkora_qt_test_pch PUBLIC Qt6::Widgets Qt6::PrintSupport Qt6::Test
                                                   Qt6::DBus Qt6::Network GTest::gtest)
  target_compile_options(werkora_qt_test_pch PRIVATE ${werkora_test_optimize})
  target_precompile_headers(werkora_qt_test_pch PRIVATE
    ${werkora_qt_pch_headers}
    <QDir> <QFile> <QTemporaryDir> <QTest>
    <map> <optional>
    <gtest/gtest.h>
  )
  set_target_properties(werkora_qt_test_pch PROPERTIES CXX_COMPILER_LAUNCHER "${werkora_qt_launcher}"
                                                       EXCLUDE_FROM_ALL ON)

  # The same for the test binaries without Qt (NO_QT): GoogleTest alone.
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/werkora_test_pch.cpp
       CONTENT "// Compiles the precompiled header of the test binaries without Qt.\n")
  add_library(werkora_test_pch STATIC ${CMAKE_BINARY_DIR}/werkora_test_pch.cpp)
  target_link_libraries(werkora_test_pch PUBLIC GTest::gtest)
  # Compiled as the programs that use it are (-fPIE, not a library's -fPIC; Qt makes its targets
  # -fPIC, so the Qt header needs nothing): GCC takes a header only at the same setting.
  set_target_properties(werkora_test_pch PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  target_compile_options(werkora_test_pch PRIVATE ${werkora_test_optimize} -fPIE)
  target_precompile_headers(werkora_test_pch PRIVATE
    <functional> <map> <memory> <optional> <string> <vector>
    <gtest/gtest.h>
  )
  set_target_properties(werkora_test_pch PROPERTIES CXX_COMPILER_LAUNCHER "${werkora_qt_launcher}"
                                                    EXCLUDE_FROM_ALL ON)
endfunction()

# Makes target a Qt target: moc on demand, Qt Widgets and Print Support linked, the shared
# precompiled header.
function(werkora_qt_target target)
  set_target_properties(${target} PROPERTIES AUTOMOC ON
                                             CXX_COMPILER_LAUNCHER "${werkora_qt_launcher}")
  target_link_libraries(${target} PUBLIC Qt6::Widgets Qt6::PrintSupport)
  target_precompile_headers(${target} REUSE_FROM werkora_qt_pch)
endfunction()

# Makes target a Qt test binary: as werkora_qt_target, with the tests' optimisation and their
# header. The header carries the defines of Qt Test, GoogleTest and of the Qt modules that some
# tested libraries link publicly (D-Bus, Network: the address window's), so every Qt test binary
# links them all; the linker drops those it does not use.
function(werkora_qt_test_target target)
  set_target_properties(${target} PROPERTIES AUTOMOC ON
                                             CXX_COMPILER_LAUNCHER "${werkora_qt_launcher}")
  target_link_libraries(${target} PRIVATE Qt6::Widgets Qt6::PrintSupport Qt6::Test Qt6::DBus
                                          Qt6::Network GTest::gtest)
  target_compile_options(${target} PRIVATE ${werkora_test_optimize})
  target_precompile_headers(${target} REUSE_FROM werkora_qt_test_pch)
endfunction()
