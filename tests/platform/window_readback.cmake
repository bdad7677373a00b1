# The window tests read the presented picture back from the X server (Xlib
# itself is linked into every test program).
target_link_libraries(test_platform PRIVATE X11::Xcomposite)
