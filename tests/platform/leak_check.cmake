# The leak check at exit over a run-time loaded module's thread-local block
# (the window tests load the GL driver's LLVM that way). Only the sanitizer
# tree has a leak check; the program runs under the suite's sanitizer
# options (test.sh), which are what it checks.
if(KORVELL_SANITIZE)
  set(leak_check_dir ${CMAKE_CURRENT_LIST_DIR}/leak_check)
  add_library(tls_module MODULE ${leak_check_dir}/tls_module.c)
  add_executable(dynamic_tls_exit ${leak_check_dir}/dynamic_tls_exit.cpp
    ${CMAKE_SOURCE_DIR}/platform/sys_posix.cpp)
  target_include_directories(dynamic_tls_exit PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(dynamic_tls_exit PRIVATE Threads::Threads ${CMAKE_DL_LIBS})
  add_dependencies(dynamic_tls_exit tls_module)
  add_test(NAME LeakCheck.ExitScanOverALoadedModulesThreadLocalBlockAtPageOffset16
    COMMAND dynamic_tls_exit $<TARGET_FILE:tls_module>)
endif()
