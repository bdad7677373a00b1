# Stand-in GPU driver, ray-tracing and upscaler libraries, loaded by the
# tests in place of the vendor ones.
set(fake_dir ${CMAKE_CURRENT_SOURCE_DIR}/render3d/fakes)
add_library(fake_cuda SHARED ${fake_dir}/fake_cuda.c)
add_library(fake_cuda_short SHARED ${fake_dir}/fake_cuda.c)
target_compile_definitions(fake_cuda_short PRIVATE FAKE_CUDA_SHORT)
add_library(fake_optix SHARED ${fake_dir}/fake_optix.c)
add_dependencies(test_render3d fake_cuda fake_cuda_short fake_optix)
target_compile_definitions(test_render3d PRIVATE
  FAKE_CUDA_PATH="$<TARGET_FILE:fake_cuda>"
  FAKE_CUDA_SHORT_PATH="$<TARGET_FILE:fake_cuda_short>"
  FAKE_OPTIX_PATH="$<TARGET_FILE:fake_optix>")
add_library(fake_fsr2 SHARED ${fake_dir}/fake_fsr2.c)
add_dependencies(test_render3d fake_fsr2)
target_compile_definitions(test_render3d PRIVATE FAKE_FSR2_PATH="$<TARGET_FILE:fake_fsr2>")
