# The physics worker pool under ThreadSanitizer, in a program of its own.
if(NOT KORVELL_SANITIZE)
  add_executable(physics_pool_tsan
    ${CMAKE_CURRENT_LIST_DIR}/tsan/physics_pool_tsan.cpp
    ${CMAKE_SOURCE_DIR}/simulation/physics.cpp
    ${CMAKE_SOURCE_DIR}/platform/sys_posix.cpp)
  target_include_directories(physics_pool_tsan PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(physics_pool_tsan PRIVATE -fsanitize=thread -fno-omit-frame-pointer -g -O1)
  target_link_options(physics_pool_tsan PRIVATE -fsanitize=thread)
  target_link_libraries(physics_pool_tsan PRIVATE Threads::Threads ${CMAKE_DL_LIBS})
  add_test(NAME PhysicsPoolTsan.StartStepStop COMMAND physics_pool_tsan)
  set_tests_properties(PhysicsPoolTsan.StartStepStop PROPERTIES
    ENVIRONMENT "TSAN_OPTIONS=halt_on_error=1:exitcode=66" TIMEOUT 300)
endif()
