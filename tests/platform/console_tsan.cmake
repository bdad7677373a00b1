# The console log under ThreadSanitizer. It cannot share a tree with the
# address sanitizer, so it is built only in the ordinary tree, from the
# console source alone.
if(NOT KORVELL_SANITIZE)
  add_executable(tsan_console
    ${CMAKE_SOURCE_DIR}/platform/console.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tsan/console_race.cpp)
  target_include_directories(tsan_console PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(tsan_console PRIVATE -fsanitize=thread -g -O1)
  target_link_options(tsan_console PRIVATE -fsanitize=thread)
  target_link_libraries(tsan_console PRIVATE GTest::gtest GTest::gtest_main Threads::Threads)
  add_test(NAME tsan_console COMMAND tsan_console)
  set_tests_properties(tsan_console PROPERTIES
    ENVIRONMENT "TSAN_OPTIONS=halt_on_error=1:exitcode=66" TIMEOUT 120)
endif()
