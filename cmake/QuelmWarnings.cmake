# Warnings on and clean; float arithmetic exactly as written (no fused multiply-add).
add_compile_options(
  -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Woverloaded-virtual
  -Wno-unused-parameter
  -ffp-contract=off
)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-Wshadow=local -Wno-missing-field-initializers)
endif()
# The GCC builds keep warnings at zero; the clang fuzz build only reports them.
option(QUELM_WERROR "Treat warnings as errors" ON)
if(QUELM_WERROR)
  add_compile_options(-Werror)
endif()
