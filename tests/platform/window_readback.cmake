# The window tests read the presented picture back from the X server.
find_package(X11 REQUIRED)
target_link_libraries(test_platform PRIVATE X11::X11 X11::Xcomposite)
