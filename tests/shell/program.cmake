# The end-to-end test runs the built program and closes its window through X.
if(TARGET test_shell)
  find_package(X11 REQUIRED)
  target_link_libraries(test_shell PRIVATE X11::X11)
  add_dependencies(test_shell korvell)
endif()
