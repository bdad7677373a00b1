# The mixer and the output stream under ThreadSanitizer: the main thread's
# mixer calls against the running feeder thread on OpenAL's null backend.
# A program of its own, since ThreadSanitizer cannot share a build with the
# address sanitizer tree.
if(NOT KORVELL_SANITIZE)
  add_executable(sound_tsan
    ${CMAKE_CURRENT_LIST_DIR}/tsan/sound_tsan.cpp
    ${CMAKE_SOURCE_DIR}/platform/mixer.cpp
    ${CMAKE_SOURCE_DIR}/platform/sound_stream.cpp
    ${CMAKE_SOURCE_DIR}/platform/wav.cpp
    ${CMAKE_SOURCE_DIR}/platform/data_file.cpp
    ${CMAKE_SOURCE_DIR}/platform/console.cpp
    ${CMAKE_SOURCE_DIR}/platform/fixed.cpp
    ${CMAKE_SOURCE_DIR}/platform/sys_posix.cpp)
  target_include_directories(sound_tsan PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(sound_tsan PRIVATE -fsanitize=thread -fno-omit-frame-pointer -g -O1)
  target_link_options(sound_tsan PRIVATE -fsanitize=thread)
  target_link_libraries(sound_tsan PRIVATE OpenAL::OpenAL Threads::Threads ${CMAKE_DL_LIBS})
  add_test(NAME SoundTsan.MixerCallsAgainstTheFeeder COMMAND sound_tsan)
  set_tests_properties(SoundTsan.MixerCallsAgainstTheFeeder PROPERTIES
    ENVIRONMENT "TSAN_OPTIONS=halt_on_error=1:exitcode=66:second_deadlock_stack=1;ALSOFT_DRIVERS=null"
    TIMEOUT 300)
endif()
