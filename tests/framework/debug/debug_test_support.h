#pragma once
// What the tests of execution control, breakpoints, bypass commands and
// parameters share: an engine that records the execution behaviours it is
// asked for, a debugger listener that records its notifications, and an
// adaptor whose registers read from a map.

#include "fake_port_host.h"
#include "framework/debug/tuvo_base.h"
#include "framework/debug/tuvo_callback_obj.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace debugtest {

class Engine : public FakePortHost {
public:
    Engine()
    {
        exec.run.bind<&Engine::run>(this);
        exec.stepCycle.bind<&Engine::stepCycle>(this);
        exec.stop.bind<&Engine::stopExec>(this);
        exec.reset.bind<&Engine::reset>(this);
        exec.getSystemProperty.bind<&Engine::systemProperty>(this);
    }

    std::vector<std::string> calls;
    eslapi::TUVOReturn_t answer = 0;
    std::map<std::string, std::string> properties;

private:
    eslapi::TUVOReturn_t note(const std::string& call)
    {
        calls.push_back(call);
        return answer;
    }
    eslapi::TUVOReturn_t run() { return note("run"); }
    eslapi::TUVOReturn_t stepCycle(uint64_t n) { return note("stepCycle " + std::to_string(n)); }
    eslapi::TUVOReturn_t stopExec() { return note("stop"); }
    eslapi::TUVOReturn_t reset(uint32_t level) { return note("reset " + std::to_string(level)); }
    std::string systemProperty(const std::string& name) { return properties[name]; }
};

class Recorder : public eslapi::TUVOCallbackObj {
public:
    eslapi::CAInterface* ObtainInterface(const char*, uint32_t, uint32_t*) override { return nullptr; }
    uint32_t queryPair(void*, void*) override { return 0; }
    void notifyPair(uint32_t, uint32_t, void*, void*) override {}
    void applicationOutput(uint32_t, uint32_t, uint32_t*, const char*) override {}
    uint32_t queryNumber(uint32_t) override { return 0; }
    void message(const char*) override {}
    void modeChange(uint32_t mode, uint32_t id) override
    {
        notes.push_back("mode " + std::to_string(mode) + " " + std::to_string(id));
    }
    void notifyNumber(uint32_t) override {}
    void notifyPlain() override {}
    void killInterface() override {}
    uint32_t notifyAllRequest(uint32_t, void*, uint32_t, void*) override { return 0; }
    uint32_t requestUntilAccepted(uint32_t, void*, uint32_t, void*) override { return 0; }
    void refresh(uint32_t reason) override { notes.push_back("refresh " + std::to_string(reason)); }

    // Registers for every notification.
    void listenTo(ke::TUVOBase& debug)
    {
        bool flags[eslapi::TUVOCallbackObj::FLAG_COUNT];
        for (bool& f : flags)
            f = true;
        debug.TUVOXfaceAddCallback(this, flags);
    }

    std::vector<std::string> notes;
};

// Registers by id read from `values`; reading an id in `unreadable` fails.
class Adaptor : public ke::TUVOBase {
public:
    explicit Adaptor(ke::ComponentBase* host = nullptr, const char* name = "top.cpu") : ke::TUVOBase(name, host) {}

    eslapi::TUVOReturn_t RegisterRead(uint32_t id, uint64_t* words, bool) override
    {
        words[0] = values[id];
        return 0;
    }

    // Registers `names` with ids firstId, firstId + 1, ... in the group
    // "Core".
    void addRegisters(const std::vector<const char*>& names, std::vector<bool> trigger1 = {}, uint32_t firstId = 0x10)
    {
        for (std::size_t i = 0; i < names.size(); ++i) {
            ke::TUVORegisterDescription d;
            d.name = names[i];
            d.groups = "Core";
            d.registerId = firstId + static_cast<uint32_t>(i);
            d.bitWidth = 32;
            d.description = names[i];
            d.hasHookEntry = true;
            d.dwarfIndex = 100 + static_cast<int32_t>(i);
            d.bptTrigger1Flag = i < trigger1.size() && trigger1[i];
            table.push_back(d);
        }
        hooks.assign(names.size(), ke::TUVORegisterHooks());
        registerTables(table.data(), static_cast<uint32_t>(table.size()), hooks.data(), 0, nullptr, 0, nullptr, 0);
    }

    eslapi::TUVOReturn_t TUVOMemGetSpaces(uint32_t start, uint32_t desired, uint32_t* count,
                                          eslapi::TUVOMemorySpaceInfo_t* spaces) override
    {
        if (failSpaceQuery)
            return eslapi::TUVO_STATUS_GENERAL_ERROR;
        return ke::TUVOBase::TUVOMemGetSpaces(start, desired, count, spaces);
    }

    eslapi::TUVOTargetFeatures_t& features() { return targetFeatures; }
    uint32_t& lastId() { return lastBreakpointId; }
    uint32_t stepId() const { return stepBreakpointId; }
    std::string error()
    {
        char text[1024] = {};
        uint32_t length = 0;
        TUVOXfaceGetError(sizeof text, &length, text);
        return text;
    }

    std::map<uint32_t, uint64_t> values;
    bool failSpaceQuery = false;

private:
    std::vector<ke::TUVORegisterDescription> table;
    std::vector<ke::TUVORegisterHooks> hooks;
};

} // namespace debugtest
