// The image add-on of a Nerio instance: loading application images.
// Attaches to (registers its Nerio functions on) a non-null instance.
#pragma once

namespace nerio {
namespace r0main {

class NerioInstance;

class NerioInstanceImage {
public:
    explicit NerioInstanceImage(NerioInstance* instance) : instance(instance) {}
    // Releases what the add-on owns.
    virtual ~NerioInstanceImage() = default;
    NerioInstanceImage(const NerioInstanceImage&) = delete;
    NerioInstanceImage& operator=(const NerioInstanceImage&) = delete;

    NerioInstance* getInstance() const { return instance; }

private:
    NerioInstance* instance;
};

} // namespace r0main
} // namespace nerio
