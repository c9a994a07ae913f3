#pragma once
// Small implementers and text helpers shared by the connector and port tests.

#include "framework/interceptor.h"

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace conntest {

// Records every call as "<name>:<argument>" and answers a fixed value.
struct Recorder {
    explicit Recorder(std::vector<std::string>* log = nullptr, std::string name = "r", int answer = 0)
        : log(log), name(std::move(name)), answer(answer)
    {
    }

    void onVoid() { record("void"); }
    void onInt(int x) { record(std::to_string(x)); }
    int twice(int x)
    {
        record(std::to_string(x));
        return answer + 2 * x;
    }
    bool flag()
    {
        record("flag");
        return answer != 0;
    }
    std::string text(const std::string& s)
    {
        record(s);
        return name + "(" + s + ")";
    }
    void indexed(int index, int x) { record(std::to_string(index) + "/" + std::to_string(x)); }

    void record(const std::string& what)
    {
        if (log != nullptr)
            log->push_back(name + ":" + what);
    }

    std::vector<std::string>* log;
    std::string name;
    int answer;
};

// A call list of fixed connectors that records the id of the call it walks.
class FixedList : public ke::Interceptor::CallList {
public:
    explicit FixedList(std::vector<ke::ConnectorBase*> targets) : targets_(std::move(targets)) {}
    ke::ConnectorBase* next(ke::Interceptor::Cursor& cursor) const override
    {
        seenSequence = cursor.callId.sequence;
        return cursor.index < targets_.size() ? targets_[cursor.index++] : nullptr;
    }
    mutable std::uint64_t seenSequence = 0;

private:
    std::vector<ke::ConnectorBase*> targets_;
};

// An interceptor that lets every connection through and hands out `list`.
class FakeInterceptor : public ke::Interceptor {
public:
    ConnectAnswer answer = ConnectGoOn;
    FixedList* list = nullptr;
    int connects = 0, disconnectAlls = 0, locals = 0;

    ConnectAnswer onConnect(ke::Connectable&, ke::Connectable&, const std::shared_ptr<EdgeLabel>&) override
    {
        ++connects;
        return answer;
    }
    bool onDisconnect(ke::Connectable&, ke::Connectable&) override { return false; }
    void onDisconnectAll(ke::Connectable&) override { ++disconnectAlls; }
    void onSetLocal(ke::Connectable&, bool) override { ++locals; }
    CallList* getCallList(ke::InvokeBase&) override
    {
        if (list != nullptr)
            list->addReference();
        return list;
    }
};

inline std::string address(const void* p)
{
    std::ostringstream os;
    os << p;
    return os.str();
}

} // namespace conntest
