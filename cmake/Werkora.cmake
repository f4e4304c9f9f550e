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

# Sets `out` to what `target` links, directly and through its interface (an alias: its target).
function(_werkora_links_of target out)
  get_target_property(aliased ${target} ALIASED_TARGET)
  if(aliased)
    set(${out} ${aliased} PARENT_SCOPE)
    return()
  endif()
  get_target_property(type ${target} TYPE)
  set(links)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(direct ${target} LINK_LIBRARIES)
    if(direct)
      list(APPEND links ${direct})
    endif()
  endif()
  get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
  if(interface)
    list(APPEND links ${interface})
  endif()
  set(result)
  foreach(link IN LISTS links)
    # Links made from another folder come wrapped in ::@(folder) markers.
    if(link MATCHES "^::@")
      continue()
    endif()
    # Static libraries list their private links as $<LINK_ONLY:...>; they are linked all the same.
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
    list(APPEND result ${link})
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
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
    _werkora_links_of(${current} links)
    foreach(link IN LISTS links)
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

# A picture program of werkora_subsystem over its sources; `top` and `arg_SHOT_LIBS` are the
# caller's.
macro(_werkora_subsystem_shot name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE ${arg_SHOT_LIBS} ${top} test_datamodule test_datadir
                                        vaccess_testdata test_dialogs test_shots)
  werkora_qt_target(${name})
  werkora_shot_program(${name})
  add_dependencies(${name} WBTRV32 schema_tables)
endmacro()

# werkora_subsystem(<sub> [GUI] [CORE_LIBS <targets>...] [FORMS_LIBS <targets>...]
#                   [CORE_TESTS <dir>] [TEST_DIRS <dirs>...] [CORE_TEST_LIBS <targets>...]
#                   [TEST_LIBS <targets>...] [SHOT_LIBS <targets>...] [FUZZ_LIBS <targets>...])
# A subsystem of the main program in its usual shape (main/<sub>/), every part made when its
# sources are there:
#   <sub>_core        core/*.cpp (GUI: with Qt Gui); includes carry the folder: "<sub>/core/..."
#   <sub>_forms       forms/*.cpp over the core
#   <sub>_core_test   the core's tests (CORE_TESTS, default tests/core: *_test.cpp) on the core
#                     main with the program's German formats, no QApplication
#   <sub>_test        the other tests (TEST_DIRS, default tests: *_test.cpp) on the German widget
#                     main, over the forms (or the core without forms)
#   <sub>_shot        tests/shots*.cpp without a main of their own, joined to tests/shots.cpp;
#   <sub>_shot_<name> every tests/shot_<name>.cpp or shots_<name>.cpp that has its own main
#                     (pictures of the windows to look at, not tests; built by `shots`)
#   <sub>_<name>_fuzz fuzz/<name>_fuzz.cpp with its stored corpus fuzz/corpus/<name> (over the
#                     core and FUZZ_LIBS; a target may write data files through the engine)
# The tests build their files from the schemas through the real engine.
function(werkora_subsystem sub)
  cmake_parse_arguments(PARSE_ARGV 1 arg "GUI" "CORE_TESTS"
    "CORE_LIBS;FORMS_LIBS;TEST_DIRS;CORE_TEST_LIBS;TEST_LIBS;SHOT_LIBS;FUZZ_LIBS")
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  if(NOT arg_CORE_TESTS)
    set(arg_CORE_TESTS tests/core)
  endif()
  if(NOT arg_TEST_DIRS)
    set(arg_TEST_DIRS tests)
  endif()
  set(gui)
  if(arg_GUI)
    set(gui GUI)
  endif()
  # A core may keep a format's files in a folder of its own (core/<format>/).
  file(GLOB core_sources CONFIGURE_DEPENDS ${dir}/core/*.cpp ${dir}/core/*/*.cpp)
  werkora_core_library(${sub}_core ${gui} SOURCES ${core_sources} LIBS ${arg_CORE_LIBS})
  target_include_directories(${sub}_core PUBLIC ${CMAKE_SOURCE_DIR}/main)
  set(top ${sub}_core)

  file(GLOB forms_sources CONFIGURE_DEPENDS ${dir}/forms/*.cpp)
  if(forms_sources)
    add_library(${sub}_forms ${WERKORA_LIBRARY_TYPE} ${forms_sources})
    target_link_libraries(${sub}_forms PUBLIC ${sub}_core ${arg_FORMS_LIBS})
    werkora_qt_target(${sub}_forms)
    set(top ${sub}_forms)
  endif()

  file(GLOB fuzz_sources CONFIGURE_DEPENDS ${dir}/fuzz/*_fuzz.cpp)
  foreach(source IN LISTS fuzz_sources)
    get_filename_component(name ${source} NAME_WE)
    string(REGEX REPLACE "_fuzz$" "" name ${name})
    werkora_add_fuzz(${sub}_${name}_fuzz SOURCES ${source} LIBS ${sub}_core ${arg_FUZZ_LIBS}
                     DEPENDS WBTRV32 schema_tables CORPUS fuzz/corpus/${name})
  endforeach()

  if(NOT WERKORA_BUILD_TESTS)
    return()
  endif()
  file(GLOB core_tests CONFIGURE_DEPENDS ${dir}/${arg_CORE_TESTS}/*_test.cpp)
  if(core_tests)
    werkora_add_tests(${sub}_core TESTS ${core_tests}
                      LIBS ${sub}_core test_datadir ${arg_CORE_TEST_LIBS} MAIN core_german
                      DEPENDS WBTRV32 schema_tables)
  endif()
  set(tests)
  foreach(test_dir IN LISTS arg_TEST_DIRS)
    file(GLOB found CONFIGURE_DEPENDS ${dir}/${test_dir}/*_test.cpp)
    list(APPEND tests ${found})
  endforeach()
  if(tests)
    werkora_add_tests(${sub} TESTS ${tests}
                      LIBS ${arg_TEST_LIBS} ${top} test_datamodule test_dialogs test_datadir
                           vaccess_testdata Qt6::Test
                      MAIN german DEPENDS WBTRV32 schema_tables)
  endif()

  file(GLOB shot_sources CONFIGURE_DEPENDS ${dir}/tests/shot_*.cpp ${dir}/tests/shots*.cpp)
  set(joined)
  foreach(source IN LISTS shot_sources)
    get_filename_component(name ${source} NAME_WE)
    file(STRINGS ${source} own_main REGEX "^int main\\(")
    if(name STREQUAL "shots" OR NOT own_main)
      list(APPEND joined ${source})
      continue()
    endif()
    string(REGEX REPLACE "^shots?_" "${sub}_shot_" name ${name})
    _werkora_subsystem_shot(${name} ${source})
  endforeach()
  if(joined)
    _werkora_subsystem_shot(${sub}_shot ${joined})
  endif()
endfunction()

# werkora_layers(<folder>... BUSINESS <folder>...)
# The main program's layers, bottom to top: folders below main/ (a subfolder may be a layer of its
# own above its parent: a subsystem's core can sit below another subsystem and its windows above
# it). Adds each folder that holds a CMakeLists.txt and remembers the order. Once every folder is
# added, the configure step refuses a library whose sources lie in a layer below the layer of a
# library it links, and a business subsystem's window library (any library of a BUSINESS layer that
# is not a core library) that links the window library of another business subsystem (the first
# folder of the layer names the subsystem): what one needs of another's windows is handed in by
# the program (programs/werkmain). The layers below the business subsystems (the foundation, the
# main window, the report engine) stay linkable.
function(werkora_layers)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "" "BUSINESS")
  set(folders ${arg_UNPARSED_ARGUMENTS} ${arg_BUSINESS})
  set_property(GLOBAL PROPERTY WERKORA_LAYERS ${folders})
  set_property(GLOBAL PROPERTY WERKORA_BUSINESS ${arg_BUSINESS})
  foreach(folder IN LISTS folders)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/CMakeLists.txt)
      add_subdirectory(${folder})
    endif()
  endforeach()
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _werkora_check_layers)
endfunction()

# Sets `out` to the index of the layer that holds `target`'s sources (the longest layer folder
# that holds the folder of its first source, or else the folder that made it), or to -1 outside
# main/.
function(_werkora_layer_of target out)
  get_property(folders GLOBAL PROPERTY WERKORA_LAYERS)
  get_target_property(source_dir ${target} SOURCE_DIR)
  get_target_property(sources ${target} SOURCES)
  if(sources)
    list(GET sources 0 first)
    cmake_path(ABSOLUTE_PATH first BASE_DIRECTORY ${source_dir})
    cmake_path(GET first PARENT_PATH source_dir)
  endif()
  set(best -1)
  set(best_length 0)
  set(index 0)
  foreach(folder IN LISTS folders)
    set(path "${CMAKE_SOURCE_DIR}/main/${folder}")
    string(LENGTH "${path}" length)
    string(FIND "${source_dir}/" "${path}/" at)
    if(at EQUAL 0 AND length GREATER best_length)
      set(best ${index})
      set(best_length ${length})
    endif()
    math(EXPR index "${index} + 1")
  endforeach()
  set(${out} ${best} PARENT_SCOPE)
endfunction()

function(_werkora_main_libraries dir out)
  set(result)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(STATIC|SHARED|MODULE|OBJECT|INTERFACE)_LIBRARY$")
      list(APPEND result ${target})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    _werkora_main_libraries(${subdir} found)
    list(APPEND result ${found})
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

function(_werkora_check_layers)
  get_property(folders GLOBAL PROPERTY WERKORA_LAYERS)
  get_property(business GLOBAL PROPERTY WERKORA_BUSINESS)
  get_property(cores GLOBAL PROPERTY WERKORA_CORE_LIBRARIES)
  _werkora_main_libraries(${CMAKE_SOURCE_DIR}/main libraries)
  foreach(library IN LISTS libraries)
    _werkora_layer_of(${library} own)
    if(own LESS 0)
      continue()
    endif()
    list(GET folders ${own} own_folder)
    string(REGEX REPLACE "/.*" "" own_sub "${own_folder}")
    _werkora_links_of(${library} links)
    foreach(link IN LISTS links)
      if(NOT TARGET ${link})
        continue()
      endif()
      _werkora_layer_of(${link} other)
      if(other LESS 0)
        continue()
      endif()
      list(GET folders ${other} other_folder)
      string(REGEX REPLACE "/.*" "" other_sub "${other_folder}")
      if(other GREATER own)
        message(FATAL_ERROR "${library} (main/${own_folder}) links ${link} of main/${other_folder}, "
                            "a layer above its own; the order is in main/CMakeLists.txt")
      endif()
      if(other_sub STREQUAL own_sub OR NOT own_folder IN_LIST business
         OR NOT other_folder IN_LIST business OR library IN_LIST cores OR link IN_LIST cores)
        continue()
      endif()
      message(FATAL_ERROR "${library} (main/${own_folder}) links ${link}, a window library of "
                          "main/${other_folder}: reach another subsystem's windows through a "
                          "function handed in by programs/werkmain")
    endforeach()
  endforeach()
endfunction()
