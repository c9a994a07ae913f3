#pragma once
// The callback object of a debug object (TUVOBase::CallbackObj): the list of
// the debuggers' callback objects with their enable flags. The debug object
// raises each notification here once; it goes to the listeners enabled for
// it, in registration order, under a re-entrant lock. A listener may add or
// remove listeners from inside a notification: removed entries are nulled
// and dropped when the outermost walk ends.

#include "framework/ca_interface_registry.h"
#include "framework/debug/tuvo_callback_obj.h"
#include "framework/tuvo_types.h"
#include "host/critical_section.h"

#include <cstdint>
#include <vector>

namespace ke {

class TUVOBase;

class TUVOBaseCallbackObj : public eslapi::TUVOCallbackObj {
public:
    // Flag index of each notification.
    enum Flag : uint32_t {
        FLAG_QUERY_PAIR = 0,
        FLAG_NOTIFY_PAIR = 1,
        FLAG_APPLICATION_OUTPUT = 2,
        FLAG_QUERY_NUMBER = 3,
        FLAG_MESSAGE = 4,
        FLAG_MODE_CHANGE = 5,
        FLAG_NOTIFY_NUMBER = 6,
        FLAG_NOTIFY_PLAIN = 7,
        FLAG_KILL_INTERFACE = 8,
        FLAG_NOTIFY_ALL_REQUEST = 9,
        FLAG_REQUEST_UNTIL_ACCEPTED = 10,
        FLAG_REFRESH = 13,
    };

    TUVOBaseCallbackObj();
    ~TUVOBaseCallbackObj() override;

    TUVOBaseCallbackObj(const TUVOBaseCallbackObj&) = delete;
    TUVOBaseCallbackObj& operator=(const TUVOBaseCallbackObj&) = delete;

    // The debug object whose component hears of mode changes first.
    void setOwner(TUVOBase* owner) { owner_ = owner; }

    // 3 for a null callback or flags; a listener added again keeps its place
    // and takes the new flags.
    eslapi::TUVOReturn_t addListener(eslapi::TUVOCallbackObj* callback, const bool* enableFlags);
    // 5 for null, 3 for an object that is not a listener.
    eslapi::TUVOReturn_t removeListener(eslapi::TUVOCallbackObj* callback);
    // Whether any listener has the flag set.
    bool hasListenerFor(Flag flag);

    // eslapi::TUVOCallbackObj: the fan-out.
    eslapi::CAInterface* ObtainInterface(const char* ifName, uint32_t minRev, uint32_t* actualRev) override;
    uint32_t queryPair(void* first, void* second) override;
    void notifyPair(uint32_t first, uint32_t second, void* third, void* fourth) override;
    void applicationOutput(uint32_t stream, uint32_t length, uint32_t* actualLength, const char* data) override;
    uint32_t queryNumber(uint32_t number) override;
    void message(const char* text) override;
    void modeChange(uint32_t mode, uint32_t breakpointId) override;
    void notifyNumber(uint32_t number) override;
    void notifyPlain() override;
    void killInterface() override;
    uint32_t notifyAllRequest(uint32_t first, void* second, uint32_t third, void* fourth) override;
    uint32_t requestUntilAccepted(uint32_t first, void* second, uint32_t third, void* fourth) override;
    void refresh(uint32_t reason) override;

private:
    struct Listener {
        eslapi::TUVOCallbackObj* callback; // null once removed during a walk
        bool flags[FLAG_COUNT];
    };
    class Walk;

    // Calls visit(callback) for each listener enabled for `flag`, under the
    // lock, until visit answers false; answers whether any was called.
    template <class Visit>
    bool forEachEnabled(Flag flag, Visit visit);

    CriticalSectionHolder lock_;
    std::vector<Listener> listeners_;
    uint32_t walkDepth_ = 0;
    bool removedDuringWalk_ = false;
    TUVOBase* owner_ = nullptr;
    eslapi::CAInterfaceRegistry registry_;
};

} // namespace ke
