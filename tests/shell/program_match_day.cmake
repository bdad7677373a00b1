# The program played by key events from the splash to a full-time report: a
# real 3-minute match, so the test has a time limit of its own. It runs in
# the normal tree only; the sanitized tree plays the same flows frame by
# frame in process. Its cost puts it first, so the rest of the suite runs
# beside it. It is named DISABLED_ in the test program, which keeps it
# out of the discovered tests and of a bare run of the program.
if(TARGET test_shell AND NOT KORVELL_SANITIZE)
  add_test(NAME ProgramMatchDay.FriendlyFromTheSplashToTheFullTimeReportByKeys
    COMMAND test_shell --gtest_also_run_disabled_tests
      --gtest_filter=ProgramMatchDay.DISABLED_FriendlyFromTheSplashToTheFullTimeReportByKeys
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(ProgramMatchDay.FriendlyFromTheSplashToTheFullTimeReportByKeys
    PROPERTIES TIMEOUT 1500 COST 100000 SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
endif()
