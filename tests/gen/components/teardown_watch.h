#pragma once
// Watches port objects as a component goes: each notes its tag in a journal
// when its first behaviour's connector leaves its connections, which a
// connector does as it is destroyed.

#include "framework/component_base.h"
#include "framework/interceptor.h"
#include "framework/port.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class DepartureNote : public ke::Interceptor {
public:
    DepartureNote(std::vector<std::string>& journal, std::string tag) : journal_(journal), tag_(std::move(tag)) {}
    ConnectAnswer onConnect(ke::Connectable&, ke::Connectable&, const std::shared_ptr<EdgeLabel>&) override
    {
        return ConnectGoOn;
    }
    bool onDisconnect(ke::Connectable&, ke::Connectable&) override { return false; }
    void onDisconnectAll(ke::Connectable&) override { journal_.push_back(tag_); }
    void onSetLocal(ke::Connectable&, bool) override {}
    CallList* getCallList(ke::InvokeBase&) override { return nullptr; }

private:
    std::vector<std::string>& journal_;
    std::string tag_;
};

class PortWatch {
public:
    template <class P>
    void add(const char* member, P& port)
    {
        bytes += sizeof(P);
        watch(member, port);
    }
    template <class P, std::size_t N>
    void add(const char* member, P (&ports)[N])
    {
        ++members;
        bytes += sizeof(P) * N;
        for (std::size_t i = 0; i < N; ++i)
            watchElement(std::string(member) + "[" + std::to_string(i) + "]", ports[i]);
    }
    // The component's whole port set: what the watched members must fill.
    template <class Ports>
    void covers(const Ports&)
    {
        portSetBytes = sizeof(Ports);
    }

    std::vector<std::string> journal;
    std::vector<std::string> tags; // in declaration order
    std::size_t members = 0;
    std::size_t bytes = 0;        // of the watched members
    std::size_t portSetBytes = 0; // of the port set they belong to

private:
    void watch(const std::string& tag, ke::Port& port)
    {
        ++members;
        watchElement(tag, port);
    }
    void watchElement(const std::string& tag, ke::Port& port);

    std::vector<std::unique_ptr<DepartureNote>> notes_;
};

struct TeardownCase {
    const char* typeName;
    std::size_t members;
    std::size_t objects;
    std::size_t children;
    void (*watch)(ke::ComponentBase*, PortWatch&);
};

const std::vector<TeardownCase>& teardownCases();
