# One static library per subsystem folder. Sources are picked up by glob so a
# new file needs no edit here. The subsystems call each other in a cycle (the
# engine starts the 3D layer, the match calls the sound bank), which CMake
# resolves for static libraries by repeating them on the link line. Every
# subsystem reads the shell's shared globals, so each links the shell too.
foreach(sub ${KORVELL_SUBSYSTEMS})
  file(GLOB_RECURSE sub_sources CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/${sub}/*.cpp ${CMAKE_SOURCE_DIR}/${sub}/*.c)
  list(REMOVE_ITEM sub_sources ${CMAKE_SOURCE_DIR}/shell/main.cpp)
  if(NOT sub_sources)
    set(sub_sources ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${sub} STATIC ${sub_sources})
  target_include_directories(${sub} PUBLIC ${CMAKE_SOURCE_DIR})
endforeach()

target_link_libraries(platform PUBLIC render3d simulation shell
  glfw GLEW::GLEW OpenGL::GL OpenAL::OpenAL Threads::Threads ${CMAKE_DL_LIBS})
target_link_libraries(world PUBLIC platform shell)
target_link_libraries(match PUBLIC world platform presentation shell)
target_link_libraries(presentation PUBLIC match world platform shell)
target_link_libraries(shell PUBLIC presentation match world platform render3d simulation)
target_link_libraries(render3d PUBLIC platform)
target_link_libraries(simulation PUBLIC render3d platform PkgConfig::BULLET)
set_property(TARGET platform world match presentation shell render3d simulation
             PROPERTY LINK_INTERFACE_MULTIPLICITY 3)

add_library(korvell_all INTERFACE)
target_link_libraries(korvell_all INTERFACE shell presentation match world platform render3d simulation)
