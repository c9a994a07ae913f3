/*
 * Keeps one process-wide map from byte pattern to mapped page and holder count. Acquiring adds a
 * holder or maps and fills a new page; releasing finds the entry by address and unmaps it when the
 * count reaches zero. One mutex covers both the map and the counts.
 */
#include "bus/slave/pattern_page_pool.h"

#include "host/os_utils.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

namespace pv {

namespace {

constexpr size_t pageBytes = 4096;
constexpr size_t zeroPatternBytes = 144;

struct SharedPage {
    uint8_t* memory;
    size_t holders;
};

struct Pool {
    std::mutex lock;
    std::map<std::vector<uint8_t>, SharedPage> pages;
};

// Never destroyed: slaves held by other static objects may give their page
// back during exit.
Pool& pool()
{
    static Pool* const instance = new Pool;
    return *instance;
}

uint8_t* mapPage(const std::vector<uint8_t>& pattern)
{
    auto* page = static_cast<uint8_t*>(zv::virtualAlloc(2 * pageBytes, zv::PROT_CODE_READ_WRITE));
    if (page == nullptr)
        return nullptr;
    const std::vector<uint8_t> zeros(zeroPatternBytes, 0);
    const std::vector<uint8_t>& bytes = pattern.empty() ? zeros : pattern;
    // The last copy is cut at the page end: 28 copies of 144 bytes fill 4032, so the 29th gets 64.
    for (size_t at = 0; at < pageBytes; at += bytes.size())
        std::memcpy(page + at, bytes.data(), std::min(bytes.size(), pageBytes - at));
    // The second page restarts the pattern, so offset 4096 reads like offset 0 for any pattern
    // length.
    std::memcpy(page + pageBytes, page, pageBytes);
    zv::virtualProtect(page, 2 * pageBytes, zv::PROT_CODE_READ);
    return page;
}

} // namespace

const uint8_t* PatternPagePool::acquire(const std::vector<uint8_t>& pattern)
{
    Pool& p = pool();
    std::lock_guard<std::mutex> guard(p.lock);
    auto found = p.pages.find(pattern);
    if (found != p.pages.end()) {
        ++found->second.holders;
        return found->second.memory;
    }
    uint8_t* page = mapPage(pattern);
    // A failed mapping is not stored, so the next request tries again.
    if (page != nullptr)
        p.pages.emplace(pattern, SharedPage{page, 1});
    return page;
}

void PatternPagePool::release(const uint8_t* page)
{
    if (page == nullptr)
        return;
    Pool& p = pool();
    std::lock_guard<std::mutex> guard(p.lock);
    for (auto it = p.pages.begin(); it != p.pages.end(); ++it) {
        if (it->second.memory != page)
            continue;
        if (--it->second.holders == 0) {
            zv::virtualFree(it->second.memory);
            p.pages.erase(it);
        }
        // Leaves at once, as the erased iterator must not be advanced.
        return;
    }
}

size_t PatternPagePool::mappedPages()
{
    Pool& p = pool();
    std::lock_guard<std::mutex> guard(p.lock);
    return p.pages.size();
}

} // namespace pv
