# quelm_link_whole_game(<target>)
# Links every object of the game libraries into <target>: game states, type records and other
# registrations live in static initialisers that nothing else references, which a plain
# static link would drop. The objects go in as objects (the libraries stay on the link line
# for their dependencies and add nothing twice), which also copes with the shell and its
# stand-ins linking each other.
function(quelm_link_whole_game target)
  foreach(lib quelm_engine quelm_media quelm_web quelm_blocks quelm_blockgame quelm_shell quelm_standins)
    if(TARGET ${lib})
      get_target_property(type ${lib} TYPE)
      if(type STREQUAL "STATIC_LIBRARY")
        target_sources(${target} PRIVATE $<TARGET_OBJECTS:${lib}>)
        target_link_libraries(${target} PRIVATE ${lib})
      endif()
    endif()
  endforeach()
endfunction()
