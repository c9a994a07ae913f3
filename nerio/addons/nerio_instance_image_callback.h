// The image data callback add-on of a Nerio instance: image data read through callbacks (it closes the files it still holds open).
// Attaches to (registers its Nerio functions on) a non-null instance.
#pragma once

namespace nerio {
namespace r0main {

class NerioInstance;

class NerioInstanceImage_Callback {
public:
    explicit NerioInstanceImage_Callback(NerioInstance* instance) : instance(instance) {}
    // Releases what the add-on owns.
    virtual ~NerioInstanceImage_Callback() = default;
    NerioInstanceImage_Callback(const NerioInstanceImage_Callback&) = delete;
    NerioInstanceImage_Callback& operator=(const NerioInstanceImage_Callback&) = delete;

    NerioInstance* getInstance() const { return instance; }

private:
    NerioInstance* instance;
};

} // namespace r0main
} // namespace nerio
