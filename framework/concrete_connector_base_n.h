#pragma once
// The typed layer of every connector, one instance per behaviour signature
// R(Args...). It caches the call target, a plain {object, function} pair
// that every call runs without a virtual dispatch:
//   - after construction and after every activeBehavioursChanged it is
//     refreshAndCall, which chooses the real target and then calls it;
//   - one binding reached and nothing else: that binding itself;
//   - several: a loop over the active list (with call ids when call-id
//     bindings are present), or over the default bindings when nothing is
//     active; nothing at all: the undefined-behaviour answer.
//
// Spelled with the arguments first and the result last, as the platform
// names them: ConcreteConnectorBase1<int, void> is the base of void(int).

#include "framework/behaviour_thunk.h"
#include "framework/connector_base.h"
#include "framework/invoke_base.h"

#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

namespace ke {

template <class Signature>
class ConcreteConnectorBaseN;

template <class R, class... Args>
class ConcreteConnectorBaseN<R(Args...)> : public virtual ConnectorBase {
public:
    typedef R Result;
    // A normal binding: function(object, args...).
    typedef R (*Function)(void*, Args...);
    // A call-id binding: function(object, call id, args...).
    typedef R (*CallIdFunction)(void*, const CallId*, Args...);

    // The call: one indirect call through the cached target.
    R operator()(Args... args) { return targetFunction_(targetObject_, std::forward<Args>(args)...); }

    // Binds F (a member function of the object's class, or a function that
    // takes the object first) to this connector:
    //   port.reset.bind<&Component::controlReset>(this);
    template <auto F>
    void bind(typename detail::BoundTarget<decltype(F)>::type* object)
    {
        bindBehaviour(BehaviourCall::make(toDelegateObject(object),
                                          static_cast<Function>(&detail::BehaviourThunk<F, R, Args...>::call)));
    }

    // Binds F, which takes the element index first, for element `index` of a
    // port array; the connector owns the record that carries the index.
    template <auto F>
    void bindWithIndex(int index, typename detail::BoundTarget<decltype(F)>::type* object)
    {
        addInterceptor(std::unique_ptr<IndexInterceptor>(new IndexInterceptor(index, toDelegateObject(object), indexTrampoline<F>())));
    }

    // Undoes bindWithIndex with the same arguments.
    template <auto F>
    void unbindWithIndex(int index, typename detail::BoundTarget<decltype(F)>::type* object)
    {
        removeInterceptor(IndexInterceptor(index, toDelegateObject(object), indexTrampoline<F>()));
    }

    // Installs F as a default binding, which a call runs only when nothing is
    // reached through the connector (protocols' default implementations).
    template <auto F>
    void bindDefault(typename detail::BoundTarget<decltype(F)>::type* object)
    {
        addDefaultBinding(BehaviourCall::make(toDelegateObject(object),
                                              static_cast<Function>(&detail::BehaviourThunk<F, R, Args...>::call)));
    }

    void activeBehavioursChanged() override
    {
        cachedActive_ = nullptr;
        callIdsInUse_ = true;
        targetObject_ = this;
        targetFunction_ = &refreshAndCall;
    }

    // Chooses the call target from the current active list.
    virtual void refreshCallTarget()
    {
        const CallSet* active = getActiveBehaviourList();
        cachedActive_ = active;
        callIdsInUse_ = false;
        const CallSet* picked;
        Function function;
        if (active == nullptr || active->empty()) {
            picked = &defaults_;
            function = &callDefaultBindings;
        } else if (!active->callIdCalls.empty()) {
            picked = active;
            function = &callWithCallId;
            callIdsInUse_ = true;
        } else {
            picked = active;
            function = &callNormalBehaviours;
        }
        void* object = this;
        if (picked->callIdCalls.empty()) {
            if (picked->normalCalls.empty()) {
                function = &callUndefined;
            } else if (picked->normalCalls.size() == 1) {
                object = picked->normalCalls.front().object;
                function = picked->normalCalls.front().template as<Function>();
            }
        }
        targetObject_ = object;
        targetFunction_ = function;
        if (!callIdsInUse_) {
            currentCallId_.origin = nextCallId_.origin;
            currentCallId_.sequence = nextCallId_.sequence - 1;
        }
    }

    // The cached call target.
    BehaviourCall getCallTarget() const { return BehaviourCall::make(targetObject_, targetFunction_); }
    bool areCallIdsInUse() const { return callIdsInUse_; }
    // True while the target is the refreshing trampoline.
    bool isCallTargetStale() const { return targetFunction_ == &refreshAndCall; }

protected:
    ConcreteConnectorBaseN() : targetObject_(this), targetFunction_(&refreshAndCall), callIdsInUse_(true) {}

    // The forwarded call of a chained connector: every connector that the
    // interceptor's call list names, through its own call target; each one
    // that uses call ids first receives `stamp` as its current call id.
    static R invokeCallList(InvokeBase& invoker, const CallId& callId, const CallId& stamp, Args... args)
    {
        Interceptor::CallList* list = invoker.currentCallList();
        if (list == nullptr)
            return zero();
        list->addReference();
        struct Release {
            Interceptor::CallList* list;
            ~Release() { list->release(); }
        } release{list};
        Interceptor::Cursor cursor;
        cursor.invoker = &invoker;
        cursor.callId = callId;
        if constexpr (std::is_void<R>::value) {
            for (ConnectorBase* next = list->next(cursor); next != nullptr; next = list->next(cursor))
                if (ConcreteConnectorBaseN* target = dynamic_cast<ConcreteConnectorBaseN*>(next)) {
                    if (target->callIdsInUse_)
                        target->currentCallId_ = stamp;
                    (*target)(args...);
                }
        } else {
            R result = R();
            for (ConnectorBase* next = list->next(cursor); next != nullptr; next = list->next(cursor))
                if (ConcreteConnectorBaseN* target = dynamic_cast<ConcreteConnectorBaseN*>(next)) {
                    if (target->callIdsInUse_)
                        target->currentCallId_ = stamp;
                    result = (*target)(args...);
                }
            return result;
        }
    }

    static R zero()
    {
        if constexpr (!std::is_void<R>::value)
            return R();
    }

private:
    template <auto F>
    static GenericFunction indexTrampoline()
    {
        return reinterpret_cast<GenericFunction>(static_cast<Function>(&detail::IndexThunk<F, R, Args...>::call));
    }

    static ConcreteConnectorBaseN* self(void* object) { return static_cast<ConcreteConnectorBaseN*>(object); }

    // Every call of `list` in order, by index so that a list that grows
    // during a call is walked safely; the last result is the answer.
    static R callEach(const std::vector<BehaviourCall>& list, Args&... args)
    {
        if constexpr (std::is_void<R>::value) {
            for (std::size_t i = 0; i < list.size(); ++i)
                list[i].template as<Function>()(list[i].object, args...);
        } else {
            R result = R();
            for (std::size_t i = 0; i < list.size(); ++i)
                result = list[i].template as<Function>()(list[i].object, args...);
            return result;
        }
    }

    static R callEachWithId(const std::vector<BehaviourCall>& list, const CallId& id, Args&... args)
    {
        if constexpr (std::is_void<R>::value) {
            for (std::size_t i = 0; i < list.size(); ++i) {
                CallId copy = id;
                list[i].template as<CallIdFunction>()(list[i].object, &copy, args...);
            }
        } else {
            R result = R();
            for (std::size_t i = 0; i < list.size(); ++i) {
                CallId copy = id;
                result = list[i].template as<CallIdFunction>()(list[i].object, &copy, args...);
            }
            return result;
        }
    }

    static R refreshAndCall(void* object, Args... args)
    {
        ConcreteConnectorBaseN* c = self(object);
        c->refreshCallTarget();
        return c->targetFunction_(c->targetObject_, std::forward<Args>(args)...);
    }

    static R callNormalBehaviours(void* object, Args... args)
    {
        ConcreteConnectorBaseN* c = self(object);
        const CallSet& active = *c->cachedActive_;
        c->inCall_ = true;
        if constexpr (std::is_void<R>::value) {
            callEach(active.normalCalls, args...);
            c->inCall_ = false;
        } else {
            R result = callEach(active.normalCalls, args...);
            c->inCall_ = false;
            return result;
        }
    }

    static R callWithCallId(void* object, Args... args)
    {
        ConcreteConnectorBaseN* c = self(object);
        CallId id = c->currentCallId_;
        c->currentCallId_ = c->nextCallId_;
        ++c->nextCallId_.sequence;
        const CallSet& active = *c->cachedActive_;
        c->inCall_ = true;
        if constexpr (std::is_void<R>::value) {
            callEachWithId(active.callIdCalls, id, args...);
            callEach(active.normalCalls, args...);
            c->inCall_ = false;
        } else {
            R result = callEachWithId(active.callIdCalls, id, args...);
            if (!active.normalCalls.empty())
                result = callEach(active.normalCalls, args...);
            c->inCall_ = false;
            return result;
        }
    }

    static R callDefaultBindings(void* object, Args... args)
    {
        ConcreteConnectorBaseN* c = self(object);
        c->inCall_ = true;
        if constexpr (std::is_void<R>::value) {
            callEach(c->defaults_.normalCalls, args...);
            c->inCall_ = false;
        } else {
            R result = callEach(c->defaults_.normalCalls, args...);
            c->inCall_ = false;
            return result;
        }
    }

    static R callUndefined(void* object, Args...)
    {
        self(object)->reportUndefinedCall();
        return zero();
    }

    void* targetObject_;
    Function targetFunction_;
    bool callIdsInUse_;
};

template <class R>
using ConcreteConnectorBase0 = ConcreteConnectorBaseN<R()>;
template <class A1, class R>
using ConcreteConnectorBase1 = ConcreteConnectorBaseN<R(A1)>;
template <class A1, class A2, class R>
using ConcreteConnectorBase2 = ConcreteConnectorBaseN<R(A1, A2)>;
template <class A1, class A2, class A3, class R>
using ConcreteConnectorBase3 = ConcreteConnectorBaseN<R(A1, A2, A3)>;
template <class A1, class A2, class A3, class A4, class R>
using ConcreteConnectorBase4 = ConcreteConnectorBaseN<R(A1, A2, A3, A4)>;
template <class A1, class A2, class A3, class A4, class A5, class R>
using ConcreteConnectorBase5 = ConcreteConnectorBaseN<R(A1, A2, A3, A4, A5)>;

} // namespace ke
