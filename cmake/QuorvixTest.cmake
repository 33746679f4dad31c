# SPDX-License-Identifier: LicenseRef-QuorvixLite
# CTest labels, so a part of the suite runs alone (ctest -L LABEL):
#   unit         engine code called in-process
#   blackbox     built programs run as a user runs them (converters, quorvix-batch, ...)
#   gui          real windows on the offscreen platform
#   fuzz-replay  the fuzz targets replayed on their corpus and past crashes
#   slow         the longest black-box runs (quorvix-batch with many jobs and signals)

# quorvix_add_gtest(NAME SOURCES source... LIBS lib... [LABELS label])
# A GoogleTest executable in build/bin whose cases are registered one by one in CTest,
# labelled "unit" unless LABELS says otherwise.
function(quorvix_add_gtest name)
  if(NOT QUORVIX_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "LABELS" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_LABELS)
    set(ARG_LABELS unit)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" LABELS ${ARG_LABELS})
endfunction()

# quorvix_add_gui_test(NAME)
# A Qt Test window test built from NAME.cpp in the calling folder, run on the offscreen
# platform with the main window's test support; opening and saving run the real
# converters from build/bin.
function(quorvix_add_gui_test name)
  if(NOT QUORVIX_BUILD_TESTS)
    return()
  endif()
  add_executable(${name} ${name}.cpp)
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_link_libraries(${name} PRIVATE mainwindow_gui_testing core_testing)
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  add_dependencies(${name} bmp2zvq zvq2bmp zvq2pgm)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120
    LABELS gui)
endfunction()
