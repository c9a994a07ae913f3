#pragma once
// The text the target writes to the UART since its last control character:
// it feeds the line trace, the toggle profiles and the in-band commands.

#include <cstddef>
#include <cstdint>
#include <string>

namespace IoT_Velmora_NMS {

class TavelUartLineBuffer {
public:
    // A longer line keeps its first 64 KiB; the traced and executed form is
    // cut far below that anyway.
    static constexpr size_t kKeptLength = 64 * 1024;
    // Lines of this length or more are traced and executed as their first
    // kTracedLength characters and "...".
    static constexpr size_t kTracedLength = 256;

    // Printable (0x20 and above, 0x7F and 0x80 to 0xFF included) or a tab:
    // kept in the line; anything else ends it.
    static bool isLineCharacter(uint8_t c) { return c >= 0x20 || c == '\t'; }

    void append(uint8_t c)
    {
        if (text_.size() < kKeptLength)
            text_.push_back(static_cast<char>(c));
    }
    bool empty() const { return text_.empty(); }
    // The kept line, for the toggle matcher.
    const std::string& text() const { return text_; }
    // The traced and executed form of the line.
    std::string cutLine() const;
    // Keeps the storage, so that later lines allocate nothing.
    void clear() { text_.clear(); }
    void assign(const std::string& text) { text_.assign(text, 0, kKeptLength); }

private:
    std::string text_;
};

} // namespace IoT_Velmora_NMS
