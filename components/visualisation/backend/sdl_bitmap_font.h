#pragma once

#include <cstdint>

struct SDL_Surface;
struct SDL_PixelFormat;
class SDLFunctionTable;

// The built-in 7x8 font in one colour pair: a glyph surface of 4 cells per
// row, characters 32 to 126 in code order.
class SDLBitmapFont {
public:
    SDLBitmapFont(const SDLFunctionTable& functions, uint32_t foreground, uint32_t background,
                  const SDL_PixelFormat* windowFormat);
    ~SDLBitmapFont();
    SDLBitmapFont(const SDLBitmapFont&) = delete;
    SDLBitmapFont& operator=(const SDLBitmapFont&) = delete;

    bool built() const { return glyphs_ != nullptr; }
    // Draws the text with its top one pixel below y; answers the end x.
    int drawString(SDL_Surface* target, const char* text, int x, int y) const;
    uint16_t advance() const { return advance_; }

    // Eight rows per character, bit 6 the leftmost pixel.
    static const uint8_t glyphTable[95 * 8];

private:
    const SDLFunctionTable& functions_;
    SDL_Surface* glyphs_ = nullptr;
    uint16_t advance_ = 6;
    uint16_t lineHeight_ = 10;
    uint16_t glyphWidth_ = 7;
    uint16_t glyphHeight_ = 8;
};
