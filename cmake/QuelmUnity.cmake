# Unity builds: the .cpp files of a library, test suite or tool are compiled a few at a time as
# one unit, so the standard library, GoogleTest and the engine's headers are parsed once per
# batch instead of once per file (most of a cold build's compile time).
#
# The batch files are written here rather than by CMake's own UNITY_BUILD: they include each
# source by its path relative to the batch file, and every build folder sits directly in the
# clone (build/, build-asan/, the fresh-build check's build-fresh.*), so a batch's text is the
# same in every tree and every clone and the compiler cache shares its object between them.
#
# A file that cannot share a unit with others (it defines a macro or a using-directive the
# others must not see, or a name it cannot rename) is left out of every batch by adding a
# regular expression matching its path (under the project folder) to QUELM_UNITY_SKIP below.
# Two files that clash in a batch (the same name in an anonymous namespace or a static function
# of the same name) are best fixed by renaming or by a named namespace of the file's own. Give a
# file's helpers names of their own even where the compiler does not complain: a helper of
# another file with the same name but other parameters would silently take part in overload
# resolution. Batches follow the sorted paths, so a new file moves later files into other
# batches and a clash can show between files the change did not touch.
# QUELM_UNITY_BUILD=OFF compiles every file alone (quicker rebuilds while editing one file).
option(QUELM_UNITY_BUILD "Compile sources in batches (unity build)" ON)
set(QUELM_UNITY_BATCH_SIZE 12 CACHE STRING "Source files per unity batch")

set(QUELM_UNITY_SKIP
  # X11's headers (through SDL_syswm.h) define None, Status, Bool... as macros.
  "^src/Host/UIKit/SDLEventWatch\\.cpp$"
  # The service's connections over TCP and over TLS: by far the heaviest units (Beast's composed
  # operations), each compiled alone so that they build side by side with everything else.
  "^src/Service/FrontEnd/HttpSession(Plain|Tls)\\.cpp$"
)

# quelm_unity(<target> <sources...>): compiles the listed .cpp files of <target> in batches
# (C files, headers and generated sources are compiled as they are). Call it instead of listing
# the sources in add_library/add_executable.
function(quelm_unity target)
  set(batchable "")
  set(single "")
  foreach(src IN LISTS ARGN)
    get_filename_component(abs "${src}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    file(RELATIVE_PATH in_project "${PROJECT_SOURCE_DIR}" "${abs}")
    set(skip FALSE)
    if(NOT QUELM_UNITY_BUILD OR NOT abs MATCHES "\\.cpp$" OR in_project MATCHES "^\\.\\.")
      set(skip TRUE)
    endif()
    foreach(pattern IN LISTS QUELM_UNITY_SKIP)
      if(in_project MATCHES "${pattern}")
        set(skip TRUE)
      endif()
    endforeach()
    if(skip)
      list(APPEND single "${abs}")
    else()
      list(APPEND batchable "${abs}")
    endif()
  endforeach()
  list(LENGTH batchable count)
  if(count LESS 2)
    target_sources(${target} PRIVATE ${single} ${batchable})
    return()
  endif()
  list(SORT batchable)
  set(dir "${CMAKE_CURRENT_BINARY_DIR}/unity/${target}")
  set(batch_text "")
  set(in_batch 0)
  set(index 0)
  set(batches "")
  foreach(src IN LISTS batchable)
    file(RELATIVE_PATH rel "${dir}" "${src}")
    string(APPEND batch_text "#include \"${rel}\"\n")
    math(EXPR in_batch "${in_batch} + 1")
    if(in_batch EQUAL QUELM_UNITY_BATCH_SIZE)
      _quelm_unity_write("${dir}/${target}_${index}.cpp" "${batch_text}")
      list(APPEND batches "${dir}/${target}_${index}.cpp")
      math(EXPR index "${index} + 1")
      set(batch_text "")
      set(in_batch 0)
    endif()
  endforeach()
  if(in_batch GREATER 0)
    _quelm_unity_write("${dir}/${target}_${index}.cpp" "${batch_text}")
    list(APPEND batches "${dir}/${target}_${index}.cpp")
  endif()
  # The batched files are not sources of the target themselves (another target may compile one
  # of them alone); the compiler's dependency output still rebuilds a batch when one changes.
  target_sources(${target} PRIVATE ${single} ${batches})
  # GCC warns about a class whose members use a type from an anonymous namespace when the class
  # is defined outside the main file, which in a batch is every file (a private Impl holding a
  # file's own helper types is fine in a .cpp); the warning is meant for headers.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set_source_files_properties(${batches} TARGET_DIRECTORY ${target} PROPERTIES COMPILE_OPTIONS -Wno-subobject-linkage)
  endif()
endfunction()

# Rewrites a batch file only when its text changes, so a new configure rebuilds nothing.
function(_quelm_unity_write path text)
  set(old "")
  if(EXISTS "${path}")
    file(READ "${path}" old)
  endif()
  if(NOT old STREQUAL text)
    file(WRITE "${path}" "${text}")
  endif()
endfunction()
