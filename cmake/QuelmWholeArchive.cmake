# quelm_link_whole_game(<target>)
# Links every object of the game libraries into <target>: game states, type records and other
# registrations live in static initialisers that nothing else references, which a plain
# static link would drop. The objects go in as objects (the libraries stay on the link line
# for their dependencies and add nothing twice). The game libraries are those quelm_game lists.
function(quelm_link_whole_game target)
  get_target_property(game_libraries quelm_game INTERFACE_LINK_LIBRARIES)
  foreach(lib IN LISTS game_libraries)
    if(TARGET ${lib})
      get_target_property(type ${lib} TYPE)
      if(type STREQUAL "STATIC_LIBRARY")
        target_sources(${target} PRIVATE $<TARGET_OBJECTS:${lib}>)
        target_link_libraries(${target} PRIVATE ${lib})
      endif()
    endif()
  endforeach()
endfunction()
