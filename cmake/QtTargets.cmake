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
target_precompile_headers(werkora_qt_pch PRIVATE
  <QAbstractItemModel> <QDateTime> <QHash> <QList> <QMap> <QObject> <QString> <QStringList>
  <QVariant>
  <QFont>
  <QApplication> <QBoxLayout> <QDialog> <QGridLayout> <QLabel> <QLineEdit> <QMainWindow>
  <QMessageBox> <QPlainTextEdit> <QPushButton> <QTableView> <QWidget>
  <functional> <memory> <string> <vector>
)
set_target_properties(werkora_qt_pch PROPERTIES CXX_COMPILER_LAUNCHER "${werkora_qt_launcher}")

# Makes target a Qt target: moc on demand, Qt Widgets and Print Support linked, the shared
# precompiled header.
function(werkora_qt_target target)
  set_target_properties(${target} PROPERTIES AUTOMOC ON
                                             CXX_COMPILER_LAUNCHER "${werkora_qt_launcher}")
  target_link_libraries(${target} PUBLIC Qt6::Widgets Qt6::PrintSupport)
  target_precompile_headers(${target} REUSE_FROM werkora_qt_pch)
endfunction()
