/*
 * Opens libSDL2 with dlopen, looks the functions up with dlsym and publishes them as one table of
 * pointers. load() collects them in a local table first and copies that over the shared one once
 * every lookup has succeeded, so api() hands out either an empty table or a full one. The shared
 * table and its flag carry no lock, so load() has to finish before other threads call api().
 */
#include "sdl_library.h"

#include <dlfcn.h>

namespace shell::sdl {
namespace {

Api table;
bool loaded = false;

// Fn is deduced from the field, so the cast gives the symbol the type SDL's header declares. The
// first name not found is the one kept for the error text.
template <class Fn>
bool find(void* library, const char* name, Fn& into, std::string& missing) {
    into = reinterpret_cast<Fn>(dlsym(library, name));
    if (!into && missing.empty()) missing = name;
    return into != nullptr;
}

}  // namespace

bool load(std::string& error) {
    if (loaded) return true;
    // RTLD_NOW resolves the library's own symbols here, so a broken one fails in load() and not at
    // some later call.
    void* library = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        // dlerror() may return null, and reading it clears the message, so it is read once.
        const char* why = dlerror();
        error = std::string("cannot load the window library: ") + (why ? why : "libSDL2-2.0.so.0");
        return false;
    }
    std::string missing;
    Api made{};
    find(library, "SDL_SetHint", made.SetHint, missing);
    find(library, "SDL_InitSubSystem", made.InitSubSystem, missing);
    find(library, "SDL_QuitSubSystem", made.QuitSubSystem, missing);
    find(library, "SDL_GetError", made.GetError, missing);
    find(library, "SDL_GetDisplayUsableBounds", made.GetDisplayUsableBounds, missing);
    find(library, "SDL_GetDisplayBounds", made.GetDisplayBounds, missing);
    find(library, "SDL_CreateWindow", made.CreateWindow, missing);
    find(library, "SDL_DestroyWindow", made.DestroyWindow, missing);
    find(library, "SDL_GetWindowID", made.GetWindowID, missing);
    find(library, "SDL_GetWindowSurface", made.GetWindowSurface, missing);
    find(library, "SDL_UpdateWindowSurface", made.UpdateWindowSurface, missing);
    find(library, "SDL_UpdateWindowSurfaceRects", made.UpdateWindowSurfaceRects, missing);
    find(library, "SDL_CreateRGBSurfaceWithFormat", made.CreateRGBSurfaceWithFormat, missing);
    find(library, "SDL_FreeSurface", made.FreeSurface, missing);
    find(library, "SDL_LockSurface", made.LockSurface, missing);
    find(library, "SDL_UnlockSurface", made.UnlockSurface, missing);
    find(library, "SDL_UpperBlit", made.BlitSurface, missing);
    find(library, "SDL_HasIntersection", made.HasIntersection, missing);
    find(library, "SDL_PollEvent", made.PollEvent, missing);
    find(library, "SDL_WaitEventTimeout", made.WaitEventTimeout, missing);
    find(library, "SDL_PushEvent", made.PushEvent, missing);
    find(library, "SDL_RegisterEvents", made.RegisterEvents, missing);
    find(library, "SDL_StartTextInput", made.StartTextInput, missing);
    find(library, "SDL_StopTextInput", made.StopTextInput, missing);
    find(library, "SDL_HasClipboardText", made.HasClipboardText, missing);
    find(library, "SDL_GetClipboardText", made.GetClipboardText, missing);
    find(library, "SDL_free", made.free, missing);
    if (!missing.empty()) {
        error = "the window library lacks " + missing;
        dlclose(library);
        return false;
    }
    // The handle is dropped without dlclose(), because the table points into the mapped library.
    table = made;
    loaded = true;
    return true;
}

const Api& api() { return table; }

}  // namespace shell::sdl
