/*
 * Turns one list of SDL names into a table of typed function pointers, so that code calls SDL
 * through a struct instead of through linked symbols. The list is a macro that takes another
 * macro: here it is expanded to declare the members of SDLLibrary, and the code that opens the
 * library expands it again to look up each symbol and store it in the member of the same name.
 * shared() hands out the filled table or null, and problem() gives the reason for a null, so a
 * caller tests the pointer before calling through it.
 */
#pragma once
// The SDL2 entry points the window and the sound output use, taken from the library on first
// use. The process does not link SDL: it would load the X11, Wayland, PulseAudio, ALSA and
// D-Bus client libraries with it at launch, megabytes of resident memory in headless runs that
// open no window and play into the built-in silent output.

#include <SDL.h>

#include <string>

// Each entry is an SDL function name without its SDL_ prefix, which the macro passed as X adds:
// X(GetError) becomes the member GetError and the lookup of "SDL_GetError". To use a further SDL
// function, add it here and both follow; a name that SDL.h does not declare stops the build at the
// member's declaration. The entries stand side by side with no separator, so X must expand to
// something complete, its own semicolon included. An entry added after free needs a backslash on
// free's line.
#define QUELM_SDL_FUNCTIONS(X)                                                                                         \
    X(GetError)                                                                                                        \
    X(SetHint)                                                                                                         \
    X(SetHintWithPriority)                                                                                             \
    X(InitSubSystem)                                                                                                   \
    X(QuitSubSystem)                                                                                                   \
    X(TLSCleanup)                                                                                                      \
    X(GetNumAudioDrivers)                                                                                              \
    X(GetAudioDriver)                                                                                                  \
    X(GetCurrentAudioDriver)                                                                                           \
    X(OpenAudioDevice)                                                                                                 \
    X(CloseAudioDevice)                                                                                                \
    X(PauseAudioDevice)                                                                                                \
    X(NewAudioStream)                                                                                                  \
    X(FreeAudioStream)                                                                                                 \
    X(AudioStreamPut)                                                                                                  \
    X(AudioStreamGet)                                                                                                  \
    X(AudioStreamAvailable)                                                                                            \
    X(AudioStreamFlush)                                                                                                \
    X(GetNumVideoDisplays)                                                                                             \
    X(GetDisplayBounds)                                                                                                \
    X(GetDisplayUsableBounds)                                                                                          \
    X(IntersectRect)                                                                                                   \
    X(ShowSimpleMessageBox)                                                                                            \
    X(CreateWindow)                                                                                                    \
    X(DestroyWindow)                                                                                                   \
    X(SetWindowMinimumSize)                                                                                            \
    X(SetWindowIcon)                                                                                                   \
    X(SetWindowFullscreen)                                                                                             \
    X(GetWindowFlags)                                                                                                  \
    X(GetWindowSize)                                                                                                   \
    X(GetWindowPosition)                                                                                               \
    X(CreateRGBSurfaceWithFormatFrom)                                                                                  \
    X(FreeSurface)                                                                                                     \
    X(CreateRenderer)                                                                                                  \
    X(DestroyRenderer)                                                                                                 \
    X(RenderSetLogicalSize)                                                                                            \
    X(RenderGetScale)                                                                                                  \
    X(RenderGetViewport)                                                                                               \
    X(SetRenderDrawColor)                                                                                              \
    X(RenderClear)                                                                                                     \
    X(RenderCopy)                                                                                                      \
    X(RenderPresent)                                                                                                   \
    X(CreateTexture)                                                                                                   \
    X(DestroyTexture)                                                                                                  \
    X(UpdateTexture)                                                                                                   \
    X(PollEvent)                                                                                                       \
    X(PumpEvents)                                                                                                      \
    X(HasEvents)                                                                                                       \
    X(StartTextInput)                                                                                                  \
    X(StopTextInput)                                                                                                   \
    X(GetClipboardText)                                                                                                \
    X(SetClipboardText)                                                                                                \
    X(free)

namespace ns {

// A plain table of pointers with no other state. A member is called like the function it stands
// for, as in library->PollEvent(&event). The loader starts from a value-initialized table, so an
// entry is null until its symbol has been taken, and it publishes the table only when the library
// file reports itself usable. shared() returns the address of one object kept in a function-local
// static, so callers do not own it and must not delete it.
struct SDLLibrary
{
// decltype reads the type of the function's address from the SDL.h declaration without evaluating
// it, so the signature stays in step with the header and no reference to the symbol reaches the
// linker. For GetError the line gives decltype(&::SDL_GetError) GetError; and the leading :: looks
// the function up in the global namespace, where SDL declares it, although this struct sits in ns.
#define QUELM_SDL_ENTRY(name) decltype(&::SDL_##name) name;
    // No semicolon follows because each expansion brings its own. The helper macro is undefined
    // right after, so it does not leak into files that include this header, while the list macro
    // stays defined for the loader.
    QUELM_SDL_FUNCTIONS(QUELM_SDL_ENTRY)
#undef QUELM_SDL_ENTRY

    // The library, opened on the first call (thread-safe); null when it cannot be opened.
    static const SDLLibrary* shared();
    // Why shared() is null ("" when the library is there).
    static std::string problem();
};

} // namespace ns
