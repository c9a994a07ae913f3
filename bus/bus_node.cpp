#include "bus/bus_node.h"

#include "bus/access_buffer.h"
#include "bus/bus.h"
#include "bus/bus_map_singleton.h"
#include "bus/channel/channel.h"
#include "bus/downstream_request.h"

#include <algorithm>
#include <cstring>

namespace pv {

namespace {

template <class T>
void eraseFirst(std::vector<T*>& list, T* entry)
{
    auto it = std::find(list.begin(), list.end(), entry);
    if (it != list.end())
        list.erase(it);
}

} // namespace

BusNode::Handler::Handler() { BusMapSingleton::instance()->handlers.push_back(this); }

BusNode::Handler::~Handler() { eraseFirst(BusMapSingleton::instance()->handlers, this); }

BusNode::BusNode() : walk_(new WalkRecord())
{
    walk_->node = this;
    BusMapSingleton::instance()->nodes.push_back(this);
}

BusNode::~BusNode()
{
    detachFromLinks();
    std::vector<BusNode*>& nodes = BusMapSingleton::instance()->nodes;
    nodes.erase(std::remove(nodes.begin(), nodes.end(), this), nodes.end());
    delete walk_;
}

void BusNode::detachFromLinks()
{
    for (BusLink* link : BusMapSingleton::instance()->links) {
        if (link->slave == this) {
            eraseFirst(walk_->upstream, link);
            if (link->master != nullptr)
                eraseFirst(link->master->walk_->downstream, link);
            link->slave = nullptr;
        }
        if (link->master == this) {
            eraseFirst(walk_->downstream, link);
            if (link->slave != nullptr)
                eraseFirst(link->slave->walk_->upstream, link);
            link->master = nullptr;
        }
    }
}

BusLink* BusNode::discoverDownstream(Bus& port, const char* componentName)
{
    const bool snoop = !port.cohSnoopRequest.isUnbound();
    const bool probePath = !port.doReadAccess.isUnbound();
    if (beginWalk(probePath, snoop, componentName)) {
        Channel<AccessRead>* channel = new Channel<AccessRead>();
        const ke::range_t<uint64_t> everything(0, 0xFFFFFFFFFFFFFFFFull);
        channel->setRanges(everything, everything);
        AccessBuffer probe;
        probe.beatCount = 0;
        {
            DownstreamRequest<AccessRead> request(0, &probe, channel);
            port.doReadAccess(&request);
        }
        channel->release();
    }
    return endWalk();
}

bool BusNode::beginWalk(bool probePathConnected, bool snoop, const char* componentName)
{
    if (!name_.empty())
        return false;
    BusMapSingleton& map = *BusMapSingleton::instance();
    if (walk_->depth++ == 0) {
        BusLink* link = new BusLink();
        link->master = this;
        link->snoop = snoop ? 1 : 0;
        map.links.push_back(link);
        map.walkStack.push_back(link);
        map.expectHop = probePathConnected ? 1 : 0;
        return probePathConnected;
    }
    if (walk_->loopReported == 0) {
        walk_->loopReported = 1;
        std::string text = "Bus loop detected";
        if (componentName != nullptr)
            text += std::string(" near component '") + componentName + "'";
        text += "\n";
        BusMapSingleton::report(BusMapSingleton::eventWarning, text.c_str());
    }
    return false;
}

BusLink* BusNode::endWalk()
{
    if (!name_.empty())
        return nullptr;
    if (walk_->depth-- != 1)
        return nullptr;
    BusMapSingleton& map = *BusMapSingleton::instance();
    BusLink* link = map.walkStack.back();
    map.walkStack.pop_back();
    if (map.expectHop != 0) {
        BusNode* placeholder = new BusNode();
        link->slave = placeholder;
        map.placeholders.push_back(placeholder);
    }
    map.expectHop = 0;
    if (link->slave != this) {
        const bool known = std::any_of(walk_->downstream.begin(), walk_->downstream.end(),
                                       [link](const BusLink* l) { return l->slave == link->slave; });
        if (!known)
            walk_->downstream.push_back(link);
    }
    BusNode* slave = link->slave;
    if (slave != nullptr && slave != link->master) {
        std::vector<BusLink*>& up = slave->walk_->upstream;
        const bool known = std::any_of(up.begin(), up.end(), [link](const BusLink* l) { return l->master == link->master; });
        if (!known)
            up.push_back(link);
    }
    return link;
}

void BusNode::setName(const char* text, bool strip)
{
    if (!name_.empty() || walk_->depth != 0)
        return;
    name_ = text != nullptr ? text : "";
    if (strip) {
        const std::string::size_type dot = name_.rfind('.');
        if (dot != std::string::npos)
            name_.erase(dot);
    }
}

const char* BusNode::shortName() const
{
    const char* dot = std::strrchr(name_.c_str(), '.');
    return dot != nullptr ? dot + 1 : name_.c_str();
}

} // namespace pv
