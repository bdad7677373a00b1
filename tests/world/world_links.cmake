#The world loaders report progress through the shell's loading hook
#(g_progress_cb in shell / shell_state.cpp), so the world library needs the
#shell library after it on every link line.The two form a cycle, which the
#repeated static libraries resolve.
target_link_libraries(world PUBLIC shell)
