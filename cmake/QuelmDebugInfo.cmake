# Debug sections compressed in objects and programs: about sixty test programs each carry the
# whole game's debug info, and uncompressed the four trees of a full test run fill gigabytes
# of disk. gdb, addr2line and the sanitizers' symbolizer read the compressed sections.
include(CheckCXXSourceCompiles)
set(CMAKE_REQUIRED_FLAGS "-gz -Wl,--compress-debug-sections=zlib")
check_cxx_source_compiles("int main() { return 0; }" QUELM_HAS_COMPRESSED_DEBUG)
unset(CMAKE_REQUIRED_FLAGS)
if(QUELM_HAS_COMPRESSED_DEBUG)
  add_compile_options(-gz)
  add_link_options(-Wl,--compress-debug-sections=zlib)
endif()

# The optimised build carries line tables only (-g1), as the sanitizer trees do: backtraces,
# profilers and the sanitizers' reports still name every function, file and line. Full debug info
# (locals and types) took a quarter of the game's compile time in this tree and tripled every
# program linking the whole game; a debugging session builds the Debug type, which keeps it.
add_compile_options($<$<CONFIG:RelWithDebInfo>:-g1>)
