// The entry of every message addressed to an instance: requests and
// notifications are dispatched by method name to the handler registered
// under it, responses go to the instance's pending-request set. It also
// keeps each function's FunctionInfo and answers the functions through
// which a client discovers what the instance supports.
#pragma once

#include "nerio/codec/nerio_value.h"
#include "nerio/instance/nerio_interface.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace nerio {
namespace r0main {

class NerioInstance;
class NerioLog;
class NerioReceivedRequest;

class NerioFunctionDecoder : public NerioInterface {
public:
    // One registered function: its FunctionInfo and how to call it.
    class FunctionMapEntry {
    public:
        explicit FunctionMapEntry(NerioValue functionInfo) : functionInfo(std::move(functionInfo)) {}
        virtual ~FunctionMapEntry() = default;
        virtual void call(NerioReceivedRequest& request) = 0;
        const NerioValue& getFunctionInfo() const { return functionInfo; }

    protected:
        NerioValue functionInfo;
    };

    // A member operation of a handler object.
    template <class T>
    class FunctionMapEntryFunctionoid : public FunctionMapEntry {
    public:
        using Method = void (T::*)(NerioReceivedRequest&);
        FunctionMapEntryFunctionoid(NerioValue functionInfo, T* object, Method method)
            : FunctionMapEntry(std::move(functionInfo)), object(object), method(method)
        {
        }
        void call(NerioReceivedRequest& request) override { (object->*method)(request); }

    private:
        T* object;
        Method method;
    };

    // Registers the four decoder functions; reads
    // NERIO_CHECK_UNSUPPORTED_ARGUMENTS once.
    NerioFunctionDecoder(NerioLog* log, NerioInstance* owner);
    ~NerioFunctionDecoder() override;
    NerioFunctionDecoder(const NerioFunctionDecoder&) = delete;
    NerioFunctionDecoder& operator=(const NerioFunctionDecoder&) = delete;

    // A second registration of a name raises NerioInternalError and keeps
    // the first. The description is the function's FunctionInfo as JSON
    // text; a text that does not parse is logged under className.
    template <class T>
    void registerFunction(T* object, const std::string& name, void (T::*method)(NerioReceivedRequest&),
                          const std::string& description, const char* className)
    {
        checkNotRegistered(name);
        addEntry(name, std::unique_ptr<FunctionMapEntry>(new FunctionMapEntryFunctionoid<T>(
                           parseFunctionInfo(name, description, className), object, method)));
    }
    // Unknown names are ignored.
    void unregisterFunction(const std::string& name);
    bool hasFunction(const std::string& name) const { return functions.count(name) != 0; }
    // The FunctionInfo of a registered function, or null.
    const NerioValue* findFunctionInfo(const std::string& name) const;

    void forwardResponsesTo(NerioInterface* receiver) { responseHandler = receiver; }
    NerioInterface* getResponseHandler() const { return responseHandler; }
    void setResponseTarget(NerioInterface* target) { responseTarget = target; }
    NerioInterface* getResponseTarget() const { return responseTarget; }
    NerioLog* getLog() const { return log; }
    NerioInstance* getOwner() const { return owner; }
    bool checksUnsupportedArguments() const { return checkUnsupportedArguments; }
    // Proxy function names to the instances that implement them.
    const std::map<std::string, uint64_t>& getProxyTargets() const { return proxyTargets; }

    // Requests and notifications are dispatched, responses forwarded.
    // Nothing a peer sends escapes as an exception: every request is
    // answered and every failure of a notification is logged.
    void nerioHandleMessage(const uint64_t* message) override;
    void nerioHandleRequest(const uint64_t* message);
    void nerioHandleResponse(const uint64_t* message);

    // Sends the response words of a request to the response target; a
    // notification gets no response.
    void sendResponse(NerioReceivedRequest& request, const uint64_t* words);
    // An error response whose data, when given, is JSON text; data that
    // does not parse travels as a JSON string.
    void sendError(NerioReceivedRequest& request, int32_t code, const std::string& message,
                   const std::string& data = std::string());

    // The FunctionInfo value of a description text.
    static NerioValue parseFunctionInfo(const std::string& name, const std::string& description,
                                        const char* className);

private:
    void checkNotRegistered(const std::string& name) const;
    void addEntry(const std::string& name, std::unique_ptr<FunctionMapEntry> entry);
    void checkArguments(const FunctionMapEntry& entry, NerioReceivedRequest& request);
    void answerMalformed(const uint64_t* message, const std::string& reason);
    // Hands a proxied call on to its target under the caller's request id,
    // so the target answers the caller; sends nothing itself.
    void callProxiedFunction(NerioReceivedRequest& request);

    void instance_checkFunctionSupport(NerioReceivedRequest& request);
    void instance_getFunctionInfo(NerioReceivedRequest& request);
    void instance_registerProxyFunction(NerioReceivedRequest& request);
    void instance_unregisterProxyFunction(NerioReceivedRequest& request);

    std::map<std::string, std::unique_ptr<FunctionMapEntry>> functions;
    std::map<std::string, uint64_t> proxyTargets;
    NerioInterface* responseHandler = nullptr;
    NerioInterface* responseTarget = nullptr;
    NerioLog* log;
    bool checkUnsupportedArguments;
    NerioInstance* owner;
};

} // namespace r0main
} // namespace nerio
