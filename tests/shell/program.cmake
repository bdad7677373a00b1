# The end-to-end test runs the built program and closes its window through X.
if(TARGET test_shell)
  add_dependencies(test_shell korvell)
endif()
