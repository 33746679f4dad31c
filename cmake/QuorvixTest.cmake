# quorvix_add_gtest(NAME source... LIBS lib...)
# A GoogleTest executable in build/bin whose cases are registered one by one in CTest.
function(quorvix_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# quorvix_add_gui_test(NAME)
# A Qt Test window test built from NAME.cpp in the calling folder, run on the offscreen
# platform with the main window's test support; opening and saving run the real
# converters from build/bin.
function(quorvix_add_gui_test name)
  add_executable(${name} ${name}.cpp)
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_link_libraries(${name} PRIVATE mainwindow_gui_testing core_testing)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/app ${CMAKE_CURRENT_SOURCE_DIR})
  add_dependencies(${name} bmp2zvq zvq2bmp zvq2pgm)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
endfunction()
