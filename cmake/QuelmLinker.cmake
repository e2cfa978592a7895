# LLVM's linker where the compiler can use it: some sixty test programs each link the whole game
# with its debug info, and lld links one in under half the time GNU ld takes (most of a build
# from a warm compiler cache is linking).
include(CheckLinkerFlag)
check_linker_flag(CXX "-fuse-ld=lld" QUELM_HAS_LLD)
# Checks of further linker flags link their test programs with the same linker.
set(QUELM_LINKER_CHOICE "")
if(QUELM_HAS_LLD)
  add_link_options(-fuse-ld=lld)
  set(QUELM_LINKER_CHOICE "-fuse-ld=lld")
endif()
