#pragma once

#include <SDL2/SDL.h>

// Declared here rather than through SDL_syswm.h, which brings in the
// windowing system's own headers and macros.
struct SDL_SysWMinfo;
extern "C" SDL_bool SDL_GetWindowWMInfo(SDL_Window* window, SDL_SysWMinfo* info);

// The entry points of the SDL2 library that the back end may call, in the
// order they are checked. SDL's headers give their types only: the library
// is loaded at run time, never linked.
#define VELMORA_SDL_FUNCTIONS(F)                                                                      \
    F(SDL_Init) F(SDL_Quit) F(SDL_GetError) F(SDL_RWFromFile) F(SDL_CreateWindow) F(SDL_CreateRenderer) \
    F(SDL_CreateTexture) F(SDL_CreateTextureFromSurface) F(SDL_GetWindowID) F(SDL_GetWindowFlags)       \
    F(SDL_HideWindow) F(SDL_DestroyWindow) F(SDL_DestroyRenderer) F(SDL_DestroyTexture)                 \
    F(SDL_SetRelativeMouseMode) F(SDL_RenderCopy) F(SDL_UpdateTexture) F(SDL_RenderPresent)             \
    F(SDL_GetWindowPixelFormat) F(SDL_ConvertSurface) F(SDL_GetWindowSurface) F(SDL_PeepEvents)         \
    F(SDL_PumpEvents) F(SDL_GetWindowWMInfo) F(SDL_UpperBlit) F(SDL_ShowCursor) F(SDL_CreateRGBSurface) \
    F(SDL_CreateRGBSurfaceFrom) F(SDL_LoadBMP_RW) F(SDL_MapRGB) F(SDL_SetColorKey) F(SDL_FillRect)      \
    F(SDL_PollEvent) F(SDL_LockSurface) F(SDL_UnlockSurface) F(SDL_FreeSurface) F(SDL_OpenAudio)        \
    F(SDL_CloseAudio) F(SDL_PauseAudio)

// Plain pointers, null until resolved.
struct SDLFunctions {
#define VELMORA_SDL_POINTER(name) decltype(&::name) name = nullptr;
    VELMORA_SDL_FUNCTIONS(VELMORA_SDL_POINTER)
#undef VELMORA_SDL_POINTER
};
