# The game's libraries are static where the program ships from (the default tree) and shared in
# the sanitizer trees (QUELM_SHARED_LIBS): there some sixty test programs each link the whole
# game, and with shared libraries each link only resolves against them instead of copying and
# relocating every object (and its debug info) again. The program and the tests behave the same
# either way: a shared library keeps every object, as the whole-game links below do statically.
option(QUELM_SHARED_LIBS "Build the game's libraries as shared libraries (test trees)" OFF)

# quelm_link_whole_library(<target> <library>)
# Links every object of <library> into <target>: game states, type records and other
# registrations live in static initialisers that nothing else references, which a plain
# static link would drop. The objects go in as objects (the library stays on the link line for
# its dependencies and adds nothing twice). A shared library is loaded whole, so it is simply
# linked (and kept even where the linker would drop a library nothing seems to use).
function(quelm_link_whole_library target lib)
  get_target_property(type ${lib} TYPE)
  if(type STREQUAL "STATIC_LIBRARY")
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:${lib}>)
    target_link_libraries(${target} PRIVATE ${lib})
  elseif(type STREQUAL "SHARED_LIBRARY")
    target_link_options(${target} PRIVATE "LINKER:--no-as-needed")
    target_link_libraries(${target} PRIVATE ${lib})
  endif()
endfunction()

# quelm_link_whole_game(<target>)
# quelm_link_whole_library for every game library (those quelm_game lists).
function(quelm_link_whole_game target)
  get_target_property(game_libraries quelm_game INTERFACE_LINK_LIBRARIES)
  foreach(lib IN LISTS game_libraries)
    if(TARGET ${lib})
      quelm_link_whole_library(${target} ${lib})
    endif()
  endforeach()
endfunction()
