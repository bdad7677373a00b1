# The tracer's worker pool under ThreadSanitizer, in a program of its own
# (ThreadSanitizer cannot share a build with the address sanitizer tree),
# built from the 3D layer's sources and the few engine files they read.
if(NOT KORVELL_SANITIZE)
  file(GLOB ray_tsan_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/render3d/*.cpp)
  # The upscaler and the span drawers belong to the window and the canvas.
  list(REMOVE_ITEM ray_tsan_sources ${CMAKE_SOURCE_DIR}/render3d/upscaler.cpp
       ${CMAKE_SOURCE_DIR}/render3d/span.cpp)
  add_executable(ray_tiles_tsan ${ray_tsan_sources}
    ${CMAKE_CURRENT_LIST_DIR}/tsan/ray_tiles_tsan.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tsan/ray_tsan_support.cpp
    ${CMAKE_SOURCE_DIR}/platform/console.cpp
    ${CMAKE_SOURCE_DIR}/platform/fixed.cpp
    ${CMAKE_SOURCE_DIR}/platform/hash.cpp
    ${CMAKE_SOURCE_DIR}/platform/sys_posix.cpp
    ${CMAKE_SOURCE_DIR}/platform/text_number.cpp
    ${CMAKE_SOURCE_DIR}/simulation/scene.cpp)
  target_include_directories(ray_tiles_tsan PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(ray_tiles_tsan PRIVATE -fsanitize=thread -fno-omit-frame-pointer -g -O1)
  target_link_options(ray_tiles_tsan PRIVATE -fsanitize=thread)
  target_link_libraries(ray_tiles_tsan PRIVATE GTest::gtest GTest::gtest_main Threads::Threads
    ${CMAKE_DL_LIBS})
  add_test(NAME RayTilesTsan.FramesAndProbesOnEightWorkers COMMAND ray_tiles_tsan)
  set_tests_properties(RayTilesTsan.FramesAndProbesOnEightWorkers PROPERTIES
    ENVIRONMENT "TSAN_OPTIONS=halt_on_error=1:exitcode=66" TIMEOUT 300)
endif()
