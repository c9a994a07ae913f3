#include "framework/trace/trace_bypass_config.h"

#include "framework/trace/ostream_bypass_trace_consumer.h"
#include "framework/trace/trace_environment.h"

#include <iostream>

namespace ke {

namespace {

struct Config {
    // 0 not decided yet, 1 on, 2 off.
    int32_t mode = 0;
    bool formatFromEnvironment = true;
    int32_t format = 0;
};

Config config;

// Deletes the consumer at exit; the consumer first detaches the sources
// that still point at it, so that a source destroyed later does not call
// into freed memory.
struct ConsumerHolder {
    ~ConsumerHolder() { reset(nullptr); }
    void reset(zv::OstreamBypassTraceConsumer* next)
    {
        zv::OstreamBypassTraceConsumer* old = consumer;
        consumer = next;
        delete old;
    }
    zv::OstreamBypassTraceConsumer* consumer = nullptr;
};

ConsumerHolder& holder()
{
    static ConsumerHolder instance;
    return instance;
}

// The holder (an empty slot) is built at start-up, so its exit clean-up
// runs after that of everything built later.
ConsumerHolder& startupHolder = holder();

} // namespace

bool traceBypassConfig::isEnabled()
{
    if (config.mode == 0) {
        int64_t value = 0;
        config.mode = readTraceEnvInteger("ZM_TRACE_BYPASS", value) && value != 0 ? 1 : 2;
    }
    return config.mode == 1;
}

BypassTraceConsumer* traceBypassConfig::getConsumer()
{
    ConsumerHolder& held = holder();
    if (held.consumer)
        return held.consumer;
    int64_t value = 0;
    if (config.formatFromEnvironment && readTraceEnvInteger("ZM_TRACE_BYPASS_FORMAT", value))
        config.format = static_cast<int32_t>(value);
    zv::OstreamBypassTraceConsumer::Options options;
    options.detachOnDestroy = true;
    options.format = config.format;
    held.reset(zv::OstreamBypassTraceConsumer::create(&std::cerr, options));
    return held.consumer;
}

void traceBypassConfig::force(int32_t format)
{
    config.mode = 1;
    config.format = format;
    config.formatFromEnvironment = false;
}

} // namespace ke
