#pragma once
// An MT wrapper of type W built around a new component of the accessor's
// factory, which is released again once the wrapper holds its component.

#include "framework/component_factory.h"
#include "framework/mt_domain_config.h"
#include "framework/params.h"

#include <memory>
#include <string>

template <class W>
std::unique_ptr<W> makeWrapper(ke::ComponentFactory* (*getFactory)(), const char* name,
                               const ke::MTDomainConfig& config = ke::MTDomainConfig(),
                               const std::string& domains = std::string())
{
    std::unique_ptr<ke::ComponentFactory, void (*)(ke::ComponentFactory*)> factory(
        getFactory(), [](ke::ComponentFactory* f) { f->release(); });
    return std::unique_ptr<W>(new W(factory.get(), config, domains, name, nullptr, ke::Params()));
}
