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
