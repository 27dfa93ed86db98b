// The SDL functions the window front end calls, looked up in libSDL2 when the first window
// opens: a program run without a window never maps SDL nor the display and sound libraries
// it brings along.
#pragma once

#include <SDL.h>

#include <string>

namespace shell::sdl {

struct Api {
    decltype(&::SDL_SetHint) SetHint;
    decltype(&::SDL_InitSubSystem) InitSubSystem;
    decltype(&::SDL_QuitSubSystem) QuitSubSystem;
    decltype(&::SDL_GetError) GetError;
    decltype(&::SDL_GetDisplayUsableBounds) GetDisplayUsableBounds;
    decltype(&::SDL_GetDisplayBounds) GetDisplayBounds;
    decltype(&::SDL_CreateWindow) CreateWindow;
    decltype(&::SDL_DestroyWindow) DestroyWindow;
    decltype(&::SDL_GetWindowID) GetWindowID;
    decltype(&::SDL_GetWindowSurface) GetWindowSurface;
    decltype(&::SDL_UpdateWindowSurface) UpdateWindowSurface;
    decltype(&::SDL_UpdateWindowSurfaceRects) UpdateWindowSurfaceRects;
    decltype(&::SDL_CreateRGBSurfaceWithFormat) CreateRGBSurfaceWithFormat;
    decltype(&::SDL_FreeSurface) FreeSurface;
    decltype(&::SDL_LockSurface) LockSurface;
    decltype(&::SDL_UnlockSurface) UnlockSurface;
    decltype(&::SDL_UpperBlit) BlitSurface;  // what the SDL_BlitSurface macro names
    decltype(&::SDL_HasIntersection) HasIntersection;
    decltype(&::SDL_PollEvent) PollEvent;
    decltype(&::SDL_WaitEventTimeout) WaitEventTimeout;
    decltype(&::SDL_PushEvent) PushEvent;
    decltype(&::SDL_RegisterEvents) RegisterEvents;
    decltype(&::SDL_StartTextInput) StartTextInput;
    decltype(&::SDL_StopTextInput) StopTextInput;
    decltype(&::SDL_HasClipboardText) HasClipboardText;
    decltype(&::SDL_GetClipboardText) GetClipboardText;
    decltype(&::SDL_free) free;
};

// Loads the library and its functions once; false (with `error` saying what is missing)
// when it cannot be had. The library stays loaded for the rest of the process.
bool load(std::string& error);
// The functions; only after load() has succeeded.
const Api& api();

}  // namespace shell::sdl
