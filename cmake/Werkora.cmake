# The project's own target kinds: core libraries (logic on Qt Core, never Widgets) and the test
# binary of a folder. Included after QtTargets.cmake, whose launcher the core targets share.

# One precompiled header per kind of core target, so that every core library reuses one header
# compiled with its own defines (Qt Core alone, or Core and Gui for code that paints); the
# widgets header of QtTargets.cmake would bring Widgets' defines and headers in.
function(_werkora_core_pch name)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/${name}.cpp
       CONTENT "// Compiles a shared precompiled header of the core libraries.\n")
  add_library(${name} STATIC ${CMAKE_BINARY_DIR}/${name}.cpp)
  target_link_libraries(${name} PUBLIC ${ARGN})
  target_precompile_headers(${name} PRIVATE
    <QByteArray> <QDateTime> <QHash> <QList> <QMap> <QObject> <QString> <QStringList> <QVariant>
    <functional> <memory> <optional> <string> <vector>
  )
  # Built only for the libraries that reuse it.
  set_target_properties(${name} PROPERTIES CXX_COMPILER_LAUNCHER "${werkora_qt_launcher}"
                                           EXCLUDE_FROM_ALL ON)
endfunction()
_werkora_core_pch(werkora_core_pch Qt6::Core)
_werkora_core_pch(werkora_core_gui_pch Qt6::Core Qt6::Gui)

# werkora_core_library(<name> SOURCES <files>... [GUI] [LIBS <targets>...])
# A library of logic: Qt Core (and Qt Gui with GUI), moc on demand, the core header. Shared with
# WERKORA_SHARED_LIBS, except the test support of testing/: it links GoogleTest's static library,
# whose state a shared library would copy. It never links Qt Widgets; the configure step fails
# when it does, also through its LIBS or a target_link_libraries added later (see
# _werkora_check_core_libraries).
function(werkora_core_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "GUI" "" "SOURCES;LIBS")
  set(type ${WERKORA_LIBRARY_TYPE})
  string(FIND "${CMAKE_CURRENT_SOURCE_DIR}/" "${CMAKE_SOURCE_DIR}/testing/" in_testing)
  if(in_testing EQUAL 0)
    set(type STATIC)
  endif()
  add_library(${name} ${type} ${arg_SOURCES})
  set_target_properties(${name} PROPERTIES AUTOMOC ON
                                           CXX_COMPILER_LAUNCHER "${werkora_qt_launcher}")
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  if(arg_GUI)
    target_link_libraries(${name} PUBLIC Qt6::Core Qt6::Gui ${arg_LIBS})
    target_precompile_headers(${name} REUSE_FROM werkora_core_gui_pch)
  else()
    target_link_libraries(${name} PUBLIC Qt6::Core ${arg_LIBS})
    target_precompile_headers(${name} REUSE_FROM werkora_core_pch)
  endif()
  set_property(GLOBAL APPEND PROPERTY WERKORA_CORE_LIBRARIES ${name})
endfunction()

# Sets `out` to the chain from `target` to Qt Widgets ("a -> b -> Qt6::Widgets"), or to nothing
# when none leads there; walks direct and interface links breadth first.
function(_werkora_widgets_path target out)
  set(queue ${target})
  set(seen ${target})
  while(queue)
    list(POP_FRONT queue current)
    if(current MATCHES "^Qt[0-9]*::Widgets$")
      set(path ${current})
      while(DEFINED parent_${current})
        set(current ${parent_${current}})
        set(path "${current} -> ${path}")
      endwhile()
      set(${out} "${path}" PARENT_SCOPE)
      return()
    endif()
    if(NOT TARGET ${current})
      continue()
    endif()
    get_target_property(aliased ${current} ALIASED_TARGET)
    get_target_property(type ${current} TYPE)
    set(links)
    if(aliased)
      set(links ${aliased})
    else()
      if(NOT type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(direct ${current} LINK_LIBRARIES)
        if(direct)
          list(APPEND links ${direct})
        endif()
      endif()
      get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
      if(interface)
        list(APPEND links ${interface})
      endif()
    endif()
    foreach(link IN LISTS links)
      # Links made from another folder come wrapped in ::@(folder) markers.
      if(link MATCHES "^::@")
        continue()
      endif()
      # Static libraries list their private links as $<LINK_ONLY:...>; they are linked all the same.
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      if(NOT link IN_LIST seen)
        list(APPEND seen ${link})
        list(APPEND queue ${link})
        set(parent_${link} ${current})
      endif()
    endforeach()
  endwhile()
  set(${out} "" PARENT_SCOPE)
endfunction()

# Run once every folder is added, so that links made after the library's creation count too.
function(_werkora_check_core_libraries)
  get_property(libraries GLOBAL PROPERTY WERKORA_CORE_LIBRARIES)
  foreach(library IN LISTS libraries)
    _werkora_widgets_path(${library} path)
    if(path)
      message(FATAL_ERROR "Core library ${library} links Qt Widgets: ${path}")
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _werkora_check_core_libraries)

# The picture programs (for looking at the windows, not tests) are built only on demand: each
# through its own target, all of them through `shots`.
if(WERKORA_BUILD_TESTS)
  add_custom_target(shots)
endif()

# werkora_shot_program(<target>)
# Makes the program target a picture program: left out of the default build, part of `shots`,
# compiled at -O1 like test code that shares the optimised Qt header.
function(werkora_shot_program target)
  set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL ON)
  target_compile_options(${target} PRIVATE ${werkora_shot_optimize})
  add_dependencies(shots ${target})
endfunction()

# werkora_open_links(<library> <providers>...)
# For libraries that lean on each other: shared libraries may not link each other in a circle, so
# <library> (which the providers link) leaves the providers' symbols open, and every program that
# links <library> links the providers too. The programs keep every library they name (the
# compiler's --as-needed default would drop a provider named before the library that needs it).
function(werkora_open_links library)
  foreach(provider IN LISTS ARGN)
    target_link_libraries(${library} INTERFACE
                          $<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:${provider}>)
  endforeach()
  target_link_options(${library} INTERFACE
                      $<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:LINKER:--no-as-needed>)
endfunction()

# werkora_add_tests(<folder> [TESTS <files>...] [SOURCES <files>...] [LIBS <targets>...]
#                   [DEPENDS <targets>...] [MAIN gtest|core|core_german|widgets|german] [NO_QT]
#                   [DEFINITIONS <name=value>...])
# The test binary <folder>_test of the current folder: its tests/*_test.cpp (or the TESTS given),
# the further SOURCES, GoogleTest with the chosen main, the LIBS, built after the DEPENDS (the
# engine WBTRV32 and the schema copies, where the tests open files through them). MAIN:
#   gtest    GoogleTest's own main (the default), for tests without an application object
#   core     a QCoreApplication: event loop, no windows
#   core_german  as core, with the program's German number and date format as the default
#   widgets  a QApplication on the offscreen platform
#   german   as widgets, with the program's German number and date format as the default
# A Qt target with the shared header unless NO_QT; only a NO_QT binary takes DEFINITIONS (a Qt
# one would lose the shared header: it puts them into a generated header instead). Every test runs
# on the offscreen platform.
# Nothing is made when the tests are not built.
function(werkora_add_tests folder)
  if(NOT WERKORA_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 arg "NO_QT" "MAIN" "TESTS;SOURCES;LIBS;DEPENDS;DEFINITIONS")
  if(NOT arg_TESTS)
    file(GLOB arg_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*_test.cpp)
  endif()
  if(NOT arg_MAIN)
    set(arg_MAIN gtest)
  endif()
  if(arg_MAIN STREQUAL "gtest")
    set(main GTest::gtest_main)
  elseif(arg_MAIN MATCHES "^(core|core_german|widgets|german)$")
    set(main test_main_${arg_MAIN})
  else()
    message(FATAL_ERROR "werkora_add_tests(${folder}): unknown MAIN ${arg_MAIN}")
  endif()
  set(target ${folder}_test)
  add_executable(${target} ${arg_TESTS} ${arg_SOURCES})
  target_link_libraries(${target} PRIVATE ${main} ${arg_LIBS} GTest::gtest)
  if(arg_DEPENDS)
    add_dependencies(${target} ${arg_DEPENDS})
  endif()
  if(arg_NO_QT)
    target_compile_definitions(${target} PRIVATE ${arg_DEFINITIONS})
    target_compile_options(${target} PRIVATE ${werkora_test_optimize})
    target_precompile_headers(${target} REUSE_FROM werkora_test_pch)
    set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER "${werkora_qt_launcher}")
  elseif(arg_DEFINITIONS)
    message(FATAL_ERROR "werkora_add_tests(${folder}): DEFINITIONS need NO_QT")
  else()
    werkora_qt_test_target(${target})
  endif()
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen)
endfunction()

# werkora_add_server_test(<name> <test target> <gtest filter>)
# The tests of <target> that the filter picks, once more with their data directories on a private
# server cluster (WERKORA_TEST_STORE=server, read by the data-directory fixtures): one ctest entry,
# skipped when no server programs are installed.
function(werkora_add_server_test name target filter)
  if(NOT WERKORA_BUILD_TESTS)
    return()
  endif()
  add_test(NAME ${name} COMMAND $<TARGET_FILE:${target}> --gtest_filter=${filter})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;WERKORA_TEST_STORE=server"
    SKIP_REGULAR_EXPRESSION "no PostgreSQL server binaries"
    LABELS server)
endfunction()

# werkora_subsystem(<sub> [CORE_LIBS <targets>...] [FORMS_LIBS <targets>...])
# A subsystem of the main program in its usual shape (main/<sub>/): the core library <sub>_core of
# core/*.cpp (includes carry the folder: "<sub>/core/..."), the library <sub>_forms of forms/*.cpp
# over it, the picture program <sub>_shot of tests/shots.cpp (for looking at the windows, not a
# test) and the test binary <sub>_test of tests/*_test.cpp on the German widget main, whose tests
# build their files from the schemas through the real engine.
function(werkora_subsystem sub)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "CORE_LIBS;FORMS_LIBS")
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  file(GLOB core_sources CONFIGURE_DEPENDS ${dir}/core/*.cpp)
  werkora_core_library(${sub}_core SOURCES ${core_sources} LIBS ${arg_CORE_LIBS})
  target_include_directories(${sub}_core PUBLIC ${CMAKE_SOURCE_DIR}/main)

  file(GLOB forms_sources CONFIGURE_DEPENDS ${dir}/forms/*.cpp)
  add_library(${sub}_forms ${WERKORA_LIBRARY_TYPE} ${forms_sources})
  target_link_libraries(${sub}_forms PUBLIC ${sub}_core ${arg_FORMS_LIBS})
  werkora_qt_target(${sub}_forms)

  if(WERKORA_BUILD_TESTS AND EXISTS ${dir}/tests/shots.cpp)
    # shots.cpp holds main; further shots_*.cpp add their own windows.
    file(GLOB shot_sources CONFIGURE_DEPENDS ${dir}/tests/shots*.cpp)
    add_executable(${sub}_shot ${shot_sources})
    target_link_libraries(${sub}_shot PRIVATE ${sub}_forms test_datamodule test_shots)
    werkora_qt_target(${sub}_shot)
    werkora_shot_program(${sub}_shot)
    add_dependencies(${sub}_shot WBTRV32 schema_tables)
  endif()
  werkora_add_tests(${sub} LIBS ${sub}_forms test_datamodule test_dialogs Qt6::Test MAIN german
                    DEPENDS WBTRV32 schema_tables)
endfunction()
