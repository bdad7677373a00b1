# The career window test reads the presented picture back from the X server.
if(TARGET test_shell)
  target_link_libraries(test_shell PRIVATE X11::Xcomposite)
endif()
