#pragma once
// The flash loader handed to a flash device's "loadFlashFile" and
// "saveFlashFile" behaviours: the device pulls the open image from it, or
// pushes its array to it, one storage chunk per call.

#include <cstdint>

class FlashLoader {
public:
    virtual ~FlashLoader() = default;
    // Bytes taken from the open image into `buffer`; fewer than `length`
    // at the image's end.
    virtual uint32_t readData(uint8_t* buffer, uint32_t length) = 0;
    // Bytes written from `buffer` to the open image.
    virtual uint32_t writeData(const uint8_t* buffer, uint32_t length) = 0;
};
