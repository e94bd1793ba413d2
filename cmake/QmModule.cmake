# A module is one folder of a layer (src/<layer>/<module>), built as an object
# library <layer>_<module> (an interface library when it has only headers).
# Each layer's static library is made of its modules; the test executables link
# a shared library per module instead (QM_SHARED_TESTS). A module compiles with
# the usage requirements of exactly what it declares, and may include headers
# only of itself and of its DEPS (cmake/CheckModules.cmake, run by the tests).
# Modules are declared bottom up: a module's DEPS are declared before it.
#
# A module that registers types or load-phase hooks has one registration entry,
# QM_MODULE(<layer>_<module>) { ... } (engine/reflect/Module.h) at the start of
# a line of one of its sources; executables call the entries of the modules they
# link, in declaration order, through qm_register_modules().

# qm_module(<layer> <module> [DEPS <layer>_<module>...] [LIBS <targets>...])
function(qm_module layer name)
  cmake_parse_arguments(M "" "" "DEPS;LIBS" ${ARGN})
  set(t ${layer}_${name})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/src/${layer}/${name}/*.cpp
    ${PROJECT_SOURCE_DIR}/src/${layer}/${name}/*.c)
  foreach(d ${M_DEPS})
    if(NOT TARGET ${d})
      message(FATAL_ERROR "${t}: DEPS names ${d}, which is not declared before it")
    endif()
  endforeach()
  if(srcs)
    add_library(${t} OBJECT ${srcs})
    target_link_libraries(${t} PUBLIC qm_options Threads::Threads ${M_LIBS} ${M_DEPS})
    qm_use_pch(${t} module ${M_DEPS})
    if(QM_SHARED_TESTS)
      # The same objects as a shared library, which the test executables link
      # (the objects once, not one copy per executable).
      set_target_properties(${t} PROPERTIES POSITION_INDEPENDENT_CODE ON)
      add_library(${t}_shared SHARED)
      target_link_libraries(${t}_shared PUBLIC ${t})
      foreach(d ${M_DEPS})
        if(TARGET ${d}_shared)
          target_link_libraries(${t}_shared PUBLIC ${d}_shared)
        endif()
      endforeach()
    endif()
    set(n 0)
    foreach(src ${srcs})
      file(STRINGS ${src} found REGEX "^QM_MODULE\\(${t}\\)")
      if(found)
        math(EXPR n "${n} + 1")
      endif()
    endforeach()
    if(n GREATER 1)
      message(FATAL_ERROR "${t}: more than one QM_MODULE(${t}) entry")
    elseif(n EQUAL 1)
      set_property(GLOBAL APPEND PROPERTY QM_REGISTERED_MODULES ${t})
    endif()
  else()
    add_library(${t} INTERFACE)
    target_link_libraries(${t} INTERFACE qm_options Threads::Threads ${M_LIBS} ${M_DEPS})
  endif()
  set_property(GLOBAL PROPERTY QM_DEPS_${t} ${M_DEPS})
  set_property(GLOBAL APPEND PROPERTY QM_MODULES_${layer} ${t})
  set_property(GLOBAL APPEND PROPERTY QM_ALL_MODULES ${t})
endfunction()

# Collects <targets> and every module they need, transitively, into <out>, in
# declaration order (bottom up).
function(qm_module_closure out)
  set(seen "")
  set(todo ${ARGN})
  while(todo)
    list(POP_FRONT todo cur)
    if(cur IN_LIST seen OR NOT TARGET ${cur})
      continue()
    endif()
    list(APPEND seen ${cur})
    get_property(deps GLOBAL PROPERTY QM_DEPS_${cur})
    list(APPEND todo ${deps})
  endwhile()
  get_property(all GLOBAL PROPERTY QM_ALL_MODULES)
  set(ordered "")
  foreach(m ${all})
    if(m IN_LIST seen)
      list(APPEND ordered ${m})
    endif()
  endforeach()
  set(${out} ${ordered} PARENT_SCOPE)
endfunction()

# qm_link_modules(<test executable> <modules...>): links the modules, as their
# shared libraries where QM_SHARED_TESTS builds them.
function(qm_link_modules exe)
  foreach(m ${ARGN})
    if(TARGET ${m}_shared)
      target_link_libraries(${exe} PRIVATE ${m}_shared)
    else()
      target_link_libraries(${exe} PRIVATE ${m})
    endif()
  endforeach()
endfunction()

# qm_register_modules(<executable> <modules...> [ENTRIES <names...>]):
# generates the executable's qm::RegisterLinkedModules(), which runs each
# listed module's registration entry bottom up, then the extra ENTRIES (a test
# executable's own QM_MODULE(<executable>) for its test types).
function(qm_register_modules exe)
  cmake_parse_arguments(R "" "" "ENTRIES" ${ARGN})
  get_property(registered GLOBAL PROPERTY QM_REGISTERED_MODULES)
  set(entries "")
  foreach(m ${R_UNPARSED_ARGUMENTS})
    if(m IN_LIST registered)
      list(APPEND entries ${m})
    endif()
  endforeach()
  list(APPEND entries ${R_ENTRIES})
  set(decls "")
  set(calls "")
  foreach(m ${entries})
    string(APPEND decls "void QmRegisterModule_${m}();\n")
    string(APPEND calls "    QmRegisterModule_${m}();\n")
  endforeach()
  set(file ${PROJECT_BINARY_DIR}/registration/${exe}.cpp)
  file(CONFIGURE OUTPUT ${file} CONTENT
"// Generated: the registration entries of the modules ${exe} links, bottom up.
namespace qm {
${decls}
void RegisterLinkedModules() {
${calls}}
}  // namespace qm
")
  target_sources(${exe} PRIVATE ${file})
endfunction()

# qm_layer(<layer> [DEPS <other layers>...]): the layer's static library.
function(qm_layer layer)
  cmake_parse_arguments(L "" "" "DEPS" ${ARGN})
  get_property(mods GLOBAL PROPERTY QM_MODULES_${layer})
  if(NOT mods)
    return()
  endif()
  add_library(${layer} STATIC)
  target_link_libraries(${layer} PUBLIC ${mods})
  foreach(d ${L_DEPS})
    if(TARGET ${d})
      target_link_libraries(${layer} PUBLIC ${d})
    endif()
  endforeach()
endfunction()

# The module graph for the include check: one line per module,
# "<module>: <deps...>", in declaration order.
function(qm_write_module_graph file)
  get_property(all GLOBAL PROPERTY QM_ALL_MODULES)
  set(text "")
  foreach(m ${all})
    get_property(deps GLOBAL PROPERTY QM_DEPS_${m})
    string(REPLACE ";" " " deps "${deps}")
    string(APPEND text "${m}: ${deps}\n")
  endforeach()
  file(CONFIGURE OUTPUT ${file} CONTENT "${text}")
endfunction()

# One test executable per module that has tests.
function(qm_module_tests t)
  string(REPLACE "_" "/" rel ${t})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/tests/${rel}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  qm_module_closure(mods ${t})
  add_executable(${t}_tests ${srcs} ${PROJECT_SOURCE_DIR}/tests/TestMain.cpp)
  qm_link_modules(${t}_tests ${mods})
  target_link_libraries(${t}_tests PRIVATE GTest::gtest GTest::gmock)
  set(own "")
  foreach(src ${srcs})
    file(STRINGS ${src} found REGEX "^QM_MODULE\\(${t}_tests\\)")
    if(found)
      set(own ENTRIES ${t}_tests)
    endif()
  endforeach()
  # Tests of game modules that read the input paths get the scripted players.
  if(t MATCHES "^game_" AND "game_mobile" IN_LIST mods AND "engine_input" IN_LIST mods)
    target_sources(${t}_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/ScriptedPlayers.cpp)
  endif()
  qm_register_modules(${t}_tests ${mods} ${own})
  target_include_directories(${t}_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  qm_use_pch(${t}_tests test ${mods})
  target_compile_definitions(${t}_tests PRIVATE
    QM_SOURCE_DIR="${PROJECT_SOURCE_DIR}" QM_BINARY_DIR="${PROJECT_BINARY_DIR}"
    QM_TEST_DATA_DIR="${PROJECT_BINARY_DIR}/test-data/${t}")
  gtest_discover_tests(${t}_tests DISCOVERY_MODE PRE_TEST)
endfunction()

# Precompiled headers, each built once and shared: the standard headers most
# sources include, and for what stands on engine_core also the engine's most
# included headers (the registry, objects, components, the frame loop); the
# test executables' forms add GoogleTest. A precompiled header is used only
# where the macros it depends on are defined alike, so every user defines
# _REENTRANT (as SDL's flags do) whether or not it links SDL.
set(QM_PCH_STD <algorithm> <any> <array> <atomic> <chrono> <cmath> <cstdint> <cstring> <functional> <limits>
  <map> <memory> <mutex> <optional> <span> <string> <string_view> <tuple> <type_traits> <unordered_map>
  <unordered_set> <utility> <vector>)
set(QM_PCH_CORE <engine/base/Exceptions.h> <engine/base/Debug.h> <engine/reflect/Type.h> <engine/core/Engine.h>
  <engine/core/GameObject.h> <engine/core/Transform.h> <engine/core/ScriptBehaviour.h> <engine/core/SceneManager.h>)

# qm_use_pch(<target> module|std|test <the modules it builds on>): module for
# the modules' object libraries (position-independent where QM_SHARED_TESTS
# needs it), std for executables, test for test executables.
function(qm_use_pch t kind)
  if(NOT QM_PCH)
    return()
  endif()
  if(kind STREQUAL module AND NOT QM_SHARED_TESTS)
    set(kind std)  # no position-independent modules: the executables' headers serve
  endif()
  set(name qm_${kind}_pch)
  set(headers ${QM_PCH_STD})
  set(libs "")
  if(kind STREQUAL test)
    list(PREPEND headers <gtest/gtest.h> <gmock/gmock.h>)
    list(APPEND libs GTest::gtest GTest::gmock)
  endif()
  if(engine_core IN_LIST ARGN)
    string(APPEND name _core)
    list(APPEND headers ${QM_PCH_CORE})
    list(APPEND libs engine_core)
  endif()
  if(NOT TARGET ${name})
    file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/${name}.cpp CONTENT "// The unit of the precompiled headers ${name}.\n")
    add_library(${name} OBJECT ${PROJECT_BINARY_DIR}/${name}.cpp)
    target_link_libraries(${name} PRIVATE qm_options ${libs})
    target_compile_definitions(${name} PRIVATE _REENTRANT)
    target_precompile_headers(${name} PRIVATE ${headers})
    if(kind STREQUAL module)
      set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    endif()
  endif()
  target_precompile_headers(${t} REUSE_FROM ${name})
  target_compile_definitions(${t} PRIVATE _REENTRANT)
endfunction()
