# The physics step and its worker pool under ThreadSanitizer, in programs of
# their own (ThreadSanitizer cannot share a build with the address sanitizer
# tree): the pool alone, and the physics tests with their fixed pool sizes.
if(NOT KORVELL_SANITIZE)
  file(GLOB sim_tsan_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/simulation/*.cpp)
  add_library(korvell_sim_tsan STATIC ${sim_tsan_sources}
    ${CMAKE_SOURCE_DIR}/platform/clock.cpp
    ${CMAKE_SOURCE_DIR}/platform/console.cpp
    ${CMAKE_SOURCE_DIR}/platform/fixed.cpp
    ${CMAKE_SOURCE_DIR}/platform/hash.cpp
    ${CMAKE_SOURCE_DIR}/platform/mixer.cpp
    ${CMAKE_SOURCE_DIR}/platform/sound_stream.cpp
    ${CMAKE_SOURCE_DIR}/platform/wav.cpp
    ${CMAKE_SOURCE_DIR}/platform/data_file.cpp
    ${CMAKE_SOURCE_DIR}/render3d/mesh_slots.cpp
    ${CMAKE_SOURCE_DIR}/platform/sys_posix.cpp)
  target_include_directories(korvell_sim_tsan PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(korvell_sim_tsan PUBLIC -fsanitize=thread -fno-omit-frame-pointer -g -O1)
  target_link_options(korvell_sim_tsan PUBLIC -fsanitize=thread)
  target_link_libraries(korvell_sim_tsan PUBLIC PkgConfig::BULLET OpenAL::OpenAL Threads::Threads ${CMAKE_DL_LIBS})

  add_executable(physics_pool_tsan ${CMAKE_CURRENT_LIST_DIR}/tsan/physics_pool_tsan.cpp)
  target_link_libraries(physics_pool_tsan PRIVATE korvell_sim_tsan)
  add_test(NAME PhysicsPoolTsan.StartStepStop COMMAND physics_pool_tsan)
  set_tests_properties(PhysicsPoolTsan.StartStepStop PROPERTIES
    ENVIRONMENT "TSAN_OPTIONS=halt_on_error=1:exitcode=66" TIMEOUT 300)

  add_executable(physics_step_tsan
    ${CMAKE_CURRENT_LIST_DIR}/physics_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/physics_pool_test.cpp)
  target_link_libraries(physics_step_tsan PRIVATE korvell_sim_tsan GTest::gtest GTest::gtest_main)
  add_test(NAME PhysicsStepTsan.AllPhysicsTests COMMAND physics_step_tsan)
  set_tests_properties(PhysicsStepTsan.AllPhysicsTests PROPERTIES
    ENVIRONMENT "TSAN_OPTIONS=halt_on_error=1:exitcode=66" TIMEOUT 300)
endif()
