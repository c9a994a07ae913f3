#include "bus/bus_map_singleton.h"

#include "host/process_local_singleton.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace pv {

namespace {

bool hasName(const BusNode* node) { return node != nullptr && node->name()[0] != '\0'; }

template <class T>
void eraseFirst(std::vector<T*>& list, T* entry)
{
    auto it = std::find(list.begin(), list.end(), entry);
    if (it != list.end())
        list.erase(it);
}

} // namespace

BusMapSingleton* BusMapSingleton::instance()
{
    // Built on first use, so that nodes in static storage of any module may
    // register; the reference is released at exit.
    static ProcessLocalSingleton<BusMapSingleton> registry("class pv::BusMapSingleton");
    return registry.get();
}

namespace {
// The module obtains the registry while its static objects are built.
BusMapSingleton* const attached = BusMapSingleton::instance();
} // namespace

bool BusMapSingleton::recordHop(BusNode* node)
{
    BusMapSingleton& map = *instance();
    if (map.walkStack.empty())
        return false;
    BusLink* link = map.walkStack.back();
    if (map.expectHop != 0) {
        link->slave = node;
        map.expectHop = 0;
        return true;
    }
    std::string text = "BusDiscovery: Illegal bus fan out detected";
    if (hasName(link->master))
        text += std::string(" master=") + link->master->name();
    if (hasName(link->slave))
        text += std::string(" slave=") + link->slave->name();
    if (hasName(node))
        text += std::string(" node=") + node->name();
    text += "\n";
    report(eventWarning, text.c_str());
    return true;
}

bool BusMapSingleton::offer(uint32_t event, const char* text)
{
    const bool firstTakes = event == eventExitRequested || event == eventError || event == eventWarning;
    bool accepted = false;
    // A handler may register or leave while it runs: index, not iterator.
    for (size_t i = 0; i < handlers.size(); ++i) {
        accepted = handlers[i]->handleEvent(event, text);
        if (firstTakes && accepted)
            break;
    }
    return accepted;
}

void BusMapSingleton::report(uint32_t event, const char* text)
{
    BusMapSingleton& map = *instance();
    for (;;) {
        if (map.denied.count(event) != 0) {
            if (event != eventExitRequested)
                return;
            event = eventWarning;
            text = "Simulation exit has been requested, but has been denied\n";
            continue;
        }
        const bool accepted = map.offer(event, text);
        switch (event) {
        case eventConsolidate:
            consolidate();
            return;
        case eventError:
            if (!accepted)
                std::fprintf(stderr, "ERROR: %s", text != nullptr ? text : "");
            return;
        case eventWarning:
            if (!accepted)
                std::fprintf(stderr, "WARNING: %s", text != nullptr ? text : "");
            return;
        case eventFullDiscovery:
            report(eventDiscover, nullptr);
            report(eventConsolidate, nullptr);
            event = eventDiscoveryFinished;
            text = nullptr;
            continue;
        case eventFullDiscoveryOnce:
            if (map.fullDiscoveryDone != 0)
                return;
            map.fullDiscoveryDone = 1;
            event = eventFullDiscovery;
            text = nullptr;
            continue;
        default:
            return;
        }
    }
}

void BusMapSingleton::deny(uint32_t event) { instance()->denied.insert(event); }

uint32_t BusMapSingleton::nodeCount() { return static_cast<uint32_t>(instance()->nodes.size()); }

BusNode* BusMapSingleton::nodeAt(uint32_t index) { return instance()->nodes[index]; }

void BusMapSingleton::removeNode(BusNode* node)
{
    node->detachFromLinks();
    std::vector<BusNode*>& nodes = instance()->nodes;
    nodes.erase(std::remove(nodes.begin(), nodes.end(), node), nodes.end());
}

void BusMapSingleton::consolidate()
{
    BusMapSingleton& map = *instance();
    prune(map.nodes);
    map.mergeByName(6);
    map.mergeByName(7);
}

void BusMapSingleton::prune(std::vector<BusNode*>& nodes)
{
    // A node stays when it discovered a node or was discovered itself.
    std::set<const BusNode*> connected;
    for (BusNode* node : nodes) {
        for (uint32_t j = 0; j < node->childCount(); ++j) {
            if (BusNode* child = node->child(j)) {
                connected.insert(node);
                connected.insert(child);
            }
        }
    }
    nodes.erase(std::remove_if(nodes.begin(), nodes.end(),
                               [&connected](const BusNode* node) { return connected.count(node) == 0; }),
                nodes.end());
}

void BusMapSingleton::mergeByName(uint32_t kind)
{
    for (size_t i = 0; i < nodes.size(); ++i) {
        BusNode* first = nodes[i];
        if (first->kind() != kind)
            continue;
        for (size_t j = i + 1; j < nodes.size();) {
            BusNode* twin = nodes[j];
            if (twin->kind() != kind || std::string(twin->name()) != first->name()) {
                ++j;
                continue;
            }
            for (BusLink* link : links) {
                if (link->master == twin) {
                    link->master = first;
                    eraseFirst(twin->walk().downstream, link);
                    first->walk().downstream.push_back(link);
                }
                if (link->slave == twin) {
                    link->slave = first;
                    eraseFirst(twin->walk().upstream, link);
                    first->walk().upstream.push_back(link);
                }
            }
            nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(j));
        }
    }
}

} // namespace pv
