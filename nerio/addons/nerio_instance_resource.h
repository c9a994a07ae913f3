// The resource add-on of a Nerio instance: its registers and parameters.
// Attaches to (registers its Nerio functions on) a non-null instance.
#pragma once

#include "nerio/addons/nerio_delegate.h"

#include <cstdint>
#include <vector>

namespace nerio {
namespace r0main {

class NerioInstance;
struct ResourceInfo;
struct ResourceReadResult;

class NerioInstanceResource {
public:
    // How a resource is read and written; the defaults answer
    // E_not_implemented.
    using ReadDelegate = NerioDelegate<NerioErrorCode(const ResourceInfo&, ResourceReadResult&)>;
    using WriteDelegate = NerioDelegate<NerioErrorCode(const ResourceInfo&, const std::vector<uint64_t>&)>;

    explicit NerioInstanceResource(NerioInstance* instance) : instance(instance) {}
    // Releases what the add-on owns.
    virtual ~NerioInstanceResource() = default;
    NerioInstanceResource(const NerioInstanceResource&) = delete;
    NerioInstanceResource& operator=(const NerioInstanceResource&) = delete;

    NerioInstance* getInstance() const { return instance; }

private:
    NerioInstance* instance;
};

} // namespace r0main
} // namespace nerio
