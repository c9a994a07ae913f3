/*
 * Keeps the list of debugger callback objects and passes each notification on to those whose flag
 * is set. Every access to the list runs inside a Walk, which holds the lock and counts how deeply
 * walks are nested. Most notifications are a lambda given to forEachEnabled, and its answer
 * decides whether the next listener is called too. Listeners run with the lock held and may call
 * back into the list on the same thread. Removal therefore only nulls an entry, which keeps the
 * indexes of outer walks right, and the outermost Walk erases it.
 */
#include "framework/debug/tuvo_base_callback_obj.h"

#include "framework/debug/tuvo_base.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace ke {

// Holds the lock for one walk of the list; the outermost walk drops the
// entries removed meanwhile.
class TUVOBaseCallbackObj::Walk {
public:
    explicit Walk(TUVOBaseCallbackObj& list) : list_(list)
    {
        lockCriticalSection(&list_.lock_);
        // Changed only under the lock, so the depth counts the nested walks of the one thread that
        // holds it.
        ++list_.walkDepth_;
    }
    ~Walk()
    {
        // A listener that removes itself inside a notification does so at depth 2. Its own walk
        // ends at depth 1 and erases nothing; the notification's walk reaches 0 and cleans up,
        // still under the lock.
        if (--list_.walkDepth_ == 0 && list_.removedDuringWalk_) {
            list_.removedDuringWalk_ = false;
            std::vector<Listener>& l = list_.listeners_;
            l.erase(std::remove_if(l.begin(), l.end(), [](const Listener& e) { return e.callback == nullptr; }),
                    l.end());
        }
        unlockCriticalSection(&list_.lock_);
    }

private:
    TUVOBaseCallbackObj& list_;
};

TUVOBaseCallbackObj::TUVOBaseCallbackObj() : registry_("TUVOBase::CallbackObj", true)
{
    newCriticalSection(&lock_);
    // Registers this object under its own interface name, which is how ObtainInterface can find
    // it.
    registry_.RegisterInterface(IFNAME(), IFREVISION(), this);
}

TUVOBaseCallbackObj::~TUVOBaseCallbackObj()
{
    // No walk may be running any more. The listeners are not owned and are not deleted here.
    deleteCriticalSection(&lock_);
}

template <class Visit>
bool TUVOBaseCallbackObj::forEachEnabled(Flag flag, Visit visit)
{
    Walk walk(*this);
    bool called = false;
    // By index: a listener may add listeners, which moves the entries.
    for (std::size_t i = 0; i < listeners_.size(); ++i) {
        eslapi::TUVOCallbackObj* callback = listeners_[i].callback;
        // Entries nulled earlier in this walk are skipped. The size is read again each round, so a
        // listener added during the walk is reached by it as well.
        if (callback == nullptr || !listeners_[i].flags[flag])
            continue;
        // Set before the visit, so the answer is true even when the visit stops the walk at once;
        // hasListenerFor depends on that.
        called = true;
        if (!visit(callback))
            break;
    }
    return called;
}

eslapi::TUVOReturn_t TUVOBaseCallbackObj::addListener(eslapi::TUVOCallbackObj* callback, const bool* enableFlags)
{
    if (callback == nullptr || enableFlags == nullptr)
        return eslapi::TUVO_STATUS_ILLEGAL_ARGUMENT;
    Listener entry;
    entry.callback = callback;
    // The caller's array must hold FLAG_COUNT entries.
    std::copy(enableFlags, enableFlags + FLAG_COUNT, entry.flags);
    Walk walk(*this);
    for (Listener& existing : listeners_) {
        if (existing.callback == callback) {
            std::copy(entry.flags, entry.flags + FLAG_COUNT, existing.flags);
            return eslapi::TUVO_STATUS_OK;
        }
    }
    // Nulled entries never match above, so a listener removed and added again within one
    // notification gets a new place at the end.
    listeners_.push_back(entry);
    return eslapi::TUVO_STATUS_OK;
}

eslapi::TUVOReturn_t TUVOBaseCallbackObj::removeListener(eslapi::TUVOCallbackObj* callback)
{
    if (callback == nullptr)
        return eslapi::TUVO_STATUS_ARG_NOT_SUPPORTED;
    // Outside a notification this is the outermost walk, and the nulled entry is erased as soon as
    // the method returns.
    Walk walk(*this);
    for (Listener& existing : listeners_) {
        if (existing.callback == callback) {
            existing.callback = nullptr; // dropped when the outermost walk ends
            removedDuringWalk_ = true;
            return eslapi::TUVO_STATUS_OK;
        }
    }
    return eslapi::TUVO_STATUS_ILLEGAL_ARGUMENT;
}

bool TUVOBaseCallbackObj::hasListenerFor(Flag flag)
{
    // The visit only stops the walk; the listener itself is not called.
    return forEachEnabled(flag, [](eslapi::TUVOCallbackObj*) { return false; });
}

eslapi::CAInterface* TUVOBaseCallbackObj::ObtainInterface(const char* ifName, uint32_t minRev, uint32_t* actualRev)
{
    return registry_.ObtainInterface(ifName, minRev, actualRev);
}

uint32_t TUVOBaseCallbackObj::queryPair(void* first, void* second)
{
    // This stays the answer when an argument is null or no listener is enabled. Otherwise the
    // first enabled listener alone decides.
    uint32_t answer = 0xFFFFFFFF;
    if (first != nullptr && second != nullptr) {
        forEachEnabled(FLAG_QUERY_PAIR, [&](eslapi::TUVOCallbackObj* c) {
            answer = c->queryPair(first, second);
            return false;
        });
    }
    return answer;
}

void TUVOBaseCallbackObj::notifyPair(uint32_t first, uint32_t second, void* third, void* fourth)
{
    if (third == nullptr || fourth == nullptr)
        return;
    forEachEnabled(FLAG_NOTIFY_PAIR, [&](eslapi::TUVOCallbackObj* c) {
        c->notifyPair(first, second, third, fourth);
        // Ends the walk, so only the first enabled listener is told.
        return false;
    });
}

void TUVOBaseCallbackObj::applicationOutput(uint32_t stream, uint32_t length, uint32_t* actualLength,
                                            const char* data)
{
    if (stream != 1 && stream != 2)
        return;
    if (actualLength == nullptr || data == nullptr)
        return;
    // Holds the lock across both passes, so no other thread can change the list between the raw
    // output and the fallback to messages.
    Walk walk(*this);
    const bool delivered = forEachEnabled(FLAG_APPLICATION_OUTPUT, [&](eslapi::TUVOCallbackObj* c) {
        c->applicationOutput(stream, length, actualLength, data);
        return true;
    });
    if (delivered)
        return;
    // Nobody takes raw output: offer it as a text to the message listeners.
    std::vector<char> text(data, data + length);
    // The data is counted and need not end in 0, but message() takes a terminated text.
    text.push_back('\0');
    forEachEnabled(FLAG_MESSAGE, [&](eslapi::TUVOCallbackObj* c) {
        c->message(text.data());
        *actualLength = length;
        return true;
    });
}

uint32_t TUVOBaseCallbackObj::queryNumber(uint32_t number)
{
    uint32_t answer = 0;
    forEachEnabled(FLAG_QUERY_NUMBER, [&](eslapi::TUVOCallbackObj* c) {
        answer = c->queryNumber(number);
        return false;
    });
    return answer;
}

void TUVOBaseCallbackObj::message(const char* text)
{
    if (text == nullptr)
        return;
    forEachEnabled(FLAG_MESSAGE, [&](eslapi::TUVOCallbackObj* c) {
        c->message(text);
        return true;
    });
}

void TUVOBaseCallbackObj::modeChange(uint32_t mode, uint32_t breakpointId)
{
    // The owner's handler runs under the same lock and before the listeners; forEachEnabled then
    // enters the lock a second time.
    Walk walk(*this);
    if (owner_ != nullptr && !owner_->userImplementation.callbackModeChange.isUnbound())
        owner_->userImplementation.callbackModeChange(mode, breakpointId);
    forEachEnabled(FLAG_MODE_CHANGE, [&](eslapi::TUVOCallbackObj* c) {
        c->modeChange(mode, breakpointId);
        return true;
    });
}

void TUVOBaseCallbackObj::notifyNumber(uint32_t number)
{
    forEachEnabled(FLAG_NOTIFY_NUMBER, [&](eslapi::TUVOCallbackObj* c) {
        c->notifyNumber(number);
        return true;
    });
}

void TUVOBaseCallbackObj::notifyPlain()
{
    forEachEnabled(FLAG_NOTIFY_PLAIN, [&](eslapi::TUVOCallbackObj* c) {
        c->notifyPlain();
        return true;
    });
}

void TUVOBaseCallbackObj::killInterface()
{
    // A listener may remove itself here: its entry is nulled and the walk goes on to the next one.
    forEachEnabled(FLAG_KILL_INTERFACE, [&](eslapi::TUVOCallbackObj* c) {
        c->killInterface();
        return true;
    });
}

uint32_t TUVOBaseCallbackObj::notifyAllRequest(uint32_t first, void* second, uint32_t third, void* fourth)
{
    uint32_t answer = 0;
    if (second == nullptr)
        return answer;
    forEachEnabled(FLAG_NOTIFY_ALL_REQUEST, [&](eslapi::TUVOCallbackObj* c) {
        const uint32_t one = c->notifyAllRequest(first, second, third, fourth);
        // All enabled listeners are asked and the last answer other than 0 wins: 0, 4, 2, 0 gives
        // 2.
        if (one != 0)
            answer = one;
        return true;
    });
    return answer;
}

uint32_t TUVOBaseCallbackObj::requestUntilAccepted(uint32_t first, void* second, uint32_t third, void* fourth)
{
    uint32_t answer = 1;
    if (second == nullptr)
        return answer;
    forEachEnabled(FLAG_REQUEST_UNTIL_ACCEPTED, [&](eslapi::TUVOCallbackObj* c) {
        answer = c->requestUntilAccepted(first, second, third, fourth);
        // An answer of 0 ends the walk: after 1 and 0 a third listener is not asked and the result
        // is 0. If nobody answers 0, the last answer is returned.
        return answer != 0;
    });
    return answer;
}

void TUVOBaseCallbackObj::refresh(uint32_t reason)
{
    forEachEnabled(FLAG_REFRESH, [&](eslapi::TUVOCallbackObj* c) {
        c->refresh(reason);
        return true;
    });
}

} // namespace ke
