# One static library per folder, made of every .cpp in that folder (not its
# subfolders). Dependencies name only lower layers.
function(veredor_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;PRIVATE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT sources)
    # A layer with nothing built yet still links for the layers above it.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${name} INTERFACE ${ARG_DEPENDS})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS} PRIVATE ${ARG_PRIVATE})
endfunction()

# One test program per *_test.cpp of the calling folder, linked to the given
# libraries, registered with ctest.
function(veredor_tests prefix)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp")
  foreach(test_source ${tests})
    get_filename_component(test_name ${test_source} NAME_WE)
    set(target ${prefix}_${test_name})
    add_executable(${target} ${test_source})
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} veredor_test_support GTest::gtest GTest::gtest_main)
    # One ctest entry per program: the embedded database engine starts once
    # per process, so running each case in a process of its own costs more
    # than the cases themselves.
    add_test(NAME ${target} COMMAND ${target} --gtest_color=no)
    set_tests_properties(${target} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VEREDOR_SOURCE_DIR=${PROJECT_SOURCE_DIR};VEREDOR_TEST_CACHE=${PROJECT_BINARY_DIR}/test-cache"
      TIMEOUT 600)
  endforeach()
endfunction()
