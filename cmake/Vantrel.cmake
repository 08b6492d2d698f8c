# One library per source folder; every .cpp of the folder belongs to it.
# A folder that has no sources yet is an interface library, so the link order holds from the start.
function(vantrel_add_library name)
  cmake_parse_arguments(ARG "" "" "LINK" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(sources)
    add_library(${name} STATIC ${sources} ${headers})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_LINK})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_LINK})
  endif()
endfunction()

# One GoogleTest executable per tested folder: tests/<folder>/*.cpp plus the shared test main, compiled
# into each program so that the tests of the user interface's folders install its message boxes.
function(vantrel_add_test folder)
  cmake_parse_arguments(ARG "" "" "LINK" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  string(REPLACE "/" "_" name test_${folder})
  add_executable(${name} ${sources} ${CMAKE_CURRENT_SOURCE_DIR}/common/TestMain.cpp)
  target_link_libraries(${name} PRIVATE vantrel_testsupport ${ARG_LINK})
  # Tests read the shipped files beside the executables.
  add_dependencies(${name} vantrel_resources)
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 120
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VANTREL_BIN_DIR=${VANTREL_BIN_DIR}")
endfunction()
