/*
 * Expands a table of 8-byte glyphs once into an SDL surface in one colour pair, then draws text by
 * copying cells from that surface. The constructor and drawString must agree on the cell
 * arithmetic: the character index modulo four gives the column, and divided by four the row. The
 * function table is held by reference, so it must outlive the font.
 */
#include "components/visualisation/backend/sdl_bitmap_font.h"

#include "components/visualisation/backend/sdl_function_table.h"

namespace {
constexpr int cellsPerRow = 4;
constexpr int firstCharacter = 32;
constexpr int lastCharacter = 126;
} // namespace

const uint8_t SDLBitmapFont::glyphTable[95 * 8] = {
#include "components/visualisation/backend/glyphs.inc"
};

SDLBitmapFont::SDLBitmapFont(const SDLFunctionTable& functions, uint32_t foreground, uint32_t background,
                             const SDL_PixelFormat* windowFormat)
    : functions_(functions)
{
    // Returning here leaves glyphs_ null, which built() reports.
    if (windowFormat == nullptr || functions.SDL_CreateRGBSurface == nullptr || functions.SDL_FillRect == nullptr)
        return;
    // 95 glyphs at four per row need 24 rows, hence 28 by 192 pixels. The window's masks let
    // mapped colours be written unchanged.
    glyphs_ = functions.SDL_CreateRGBSurface(0, cellsPerRow * glyphWidth_, 24 * glyphHeight_, 32,
                                             windowFormat->Rmask, windowFormat->Gmask, windowFormat->Bmask,
                                             windowFormat->Amask);
    if (glyphs_ == nullptr)
        return;
    for (int n = 0; n <= lastCharacter - firstCharacter; ++n) {
        for (int r = 0; r < glyphHeight_; ++r) {
            const uint8_t bits = glyphTable[8 * n + r];
            for (int k = 0; k < glyphWidth_; ++k) {
                // 'A' has n = 33: column 1, row 8, so its cell starts at (7, 64).
                SDL_Rect pixel{(n % cellsPerRow) * glyphWidth_ + k, (n / cellsPerRow) * glyphHeight_ + r, 1, 1};
                functions.SDL_FillRect(glyphs_, &pixel, (bits >> (6 - k)) & 1 ? foreground : background);
            }
        }
    }
}

SDLBitmapFont::~SDLBitmapFont()
{
    if (glyphs_ != nullptr && functions_.SDL_FreeSurface != nullptr)
        functions_.SDL_FreeSurface(glyphs_);
}

int SDLBitmapFont::drawString(SDL_Surface* target, const char* text, int x, int y) const
{
    int endX = static_cast<uint16_t>(x);
    const int top = static_cast<uint16_t>(y + 1);
    if (text == nullptr)
        return endX;
    for (const char* p = text; *p != '\0'; ++p) {
        // Bytes from 128 up turn negative and are skipped below, though they still take up an
        // advance.
        const int c = static_cast<signed char>(*p);
        // A space fails this test too: the pen moves on and no background is painted.
        if (c > firstCharacter && c <= lastCharacter && glyphs_ != nullptr) {
            const int n = c - firstCharacter;
            SDL_Rect source{(n % cellsPerRow) * glyphWidth_, (n / cellsPerRow) * glyphHeight_, glyphWidth_,
                            glyphHeight_};
            SDL_Rect destination{endX, top, 0, 0};
            functions_.SDL_UpperBlit(glyphs_, &source, target, &destination);
        }
        // The advance of 6 is one less than the cell width, so neighbouring cells overlap by a
        // column.
        endX += advance_;
    }
    return endX;
}
