# The career window test reads the presented picture back from the X server.
if(TARGET test_shell)
  find_package(X11 REQUIRED)
  target_link_libraries(test_shell PRIVATE X11::X11 X11::Xcomposite)
endif()
