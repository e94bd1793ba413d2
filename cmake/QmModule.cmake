# A module is one folder of a layer (src/<layer>/<module>), built as an object
# library <layer>_<module>. Each layer's static library is made of its modules.
# Tests of a module (tests/<layer>/<module>) link only the modules it needs, so
# a half-finished module elsewhere does not break them.

# qm_module(<layer> <module> [DEPS <layer>_<module>...] [LIBS <targets>...])
function(qm_module layer name)
  cmake_parse_arguments(M "" "" "DEPS;LIBS" ${ARGN})
  set(t ${layer}_${name})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/src/${layer}/${name}/*.cpp
    ${PROJECT_SOURCE_DIR}/src/${layer}/${name}/*.c)
  if(NOT srcs)
    return()
  endif()
  add_library(${t} OBJECT ${srcs})
  target_link_libraries(${t} PUBLIC qm_options Threads::Threads ${M_LIBS})
  set_property(GLOBAL PROPERTY QM_DEPS_${t} ${M_DEPS})
  set_property(GLOBAL APPEND PROPERTY QM_MODULES_${layer} ${t})
  set_property(GLOBAL APPEND PROPERTY QM_ALL_MODULES ${t})
endfunction()

# Collects <target> and every module it needs, transitively, into <out>.
function(qm_module_closure out target)
  set(seen "")
  set(todo ${target})
  while(todo)
    list(POP_FRONT todo cur)
    if(cur IN_LIST seen OR NOT TARGET ${cur})
      continue()
    endif()
    list(APPEND seen ${cur})
    get_property(deps GLOBAL PROPERTY QM_DEPS_${cur})
    list(APPEND todo ${deps})
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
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
  target_link_libraries(${t}_tests PRIVATE ${mods} GTest::gtest GTest::gmock)
  target_include_directories(${t}_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${t}_tests PRIVATE
    QM_SOURCE_DIR="${PROJECT_SOURCE_DIR}" QM_BINARY_DIR="${PROJECT_BINARY_DIR}"
    QM_TEST_DATA_DIR="${PROJECT_BINARY_DIR}/test-data/${t}")
  gtest_discover_tests(${t}_tests DISCOVERY_MODE PRE_TEST)
endfunction()
