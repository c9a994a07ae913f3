/*
 * Builds a small component tree, a top with one child, and makes the top act out the behaviour
 * picked by its scenario string. The constructor reads the parameters and binds the run port to
 * onRun(), which either returns at once, throws, or starts a timer. From then on tick() drives the
 * scenario, its return value deciding when it is called again. The phase handlers print when the
 * scenario asks for it and then pass the phase on to the base class or the children. Target and
 * parameter records sit in function statics, so the references and pointers given to the factories
 * stay valid.
 */
#include "test_system.h"

#include "framework/generated_component_factory.h"
#include "framework/tuvo_types.h"
#include "framework/kelvor/kelvor_component.h"
#include "framework/scheduler_interface.h"
#include "framework/scheduler_timer.h"
#include "framework/timer_callback.h"
#include "tests/framework/parameter_records.h"
#include "vyt/vyt_api.h"

#include <systemc>

#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace testsystem {

namespace {

constexpr uint64_t k_microsecond = 1000000; // ticks of 1 ps

// Adapts a std::function to the scheduler's callback interface; what the function returns goes
// back to the scheduler unchanged.
class timer_callback : public ke::v1_scheduler::TimerCallback {
public:
    explicit timer_callback(std::function<uint64_t()> body) : body_(std::move(body)) {}
    const char* getName() const override { return "testsystem timer"; }
    uint64_t timerCallback() override { return body_(); }

private:
    std::function<uint64_t()> body_;
};


// A component that can print its phases and load applications.
class test_component : public KelvorComponent {
public:
    test_component(const char* name, ke::SimulationContext* context, const ke::Params& params)
        : KelvorComponent(name, context, params, nullptr)
    {
    }

protected:
    void onLoadApplicationFile(const std::string& file) override
    {
        // Printed before the file is handed on, so this component's line precedes what its
        // children print.
        message(getName() + " loads " + file, Info);
        loadApplicationFileOnChildren(file);
    }
};

class sub_component : public test_component {
public:
    using test_component::test_component;
};

const eslapi::TUVOTargetInfo_t& sub_target()
{
    // It stands for a processor: the component an application is for.
    static const eslapi::TUVOTargetInfo_t t = [] {
        eslapi::TUVOTargetInfo_t target = testrecords::target("TestSub", 1);
        target.executesSoftware = 1;
        return target;
    }();
    return t;
}

const std::vector<eslapi::TUVOParameterInfo_t>& sub_parameters()
{
    static const std::vector<eslapi::TUVOParameterInfo_t> p = {
        testrecords::param(1, "enabled", eslapi::TUVO_PARAM_BOOL, 1, 0, -1, "", "Whether sub works"),
    };
    return p;
}

ke::ComponentFactory* sub_factory()
{
    const auto& p = sub_parameters();
    return new ke::GeneratedComponentFactory<sub_component>(sub_target(), p.data(), static_cast<uint32_t>(p.size()));
}

class top_component : public test_component {
public:
    top_component(const char* name, ke::SimulationContext* context, const ke::Params& params)
        : test_component(name, context, params)
    {
        scenario_ = params.getString("scenario", "");
        // The bounds are those of int32_t because tick() casts the value to that type when it ends
        // the simulation.
        exitcode_ = params.getIntInRange("exitcode", 0, std::numeric_limits<int32_t>::min(),
                                         std::numeric_limits<int32_t>::max());
        // The entry of null pointers marks the end of the list.
        static const ChildEntry children[] = {{"sub", &sub_factory, nullptr}, {nullptr, nullptr, nullptr}};
        createChildren(children);
        getControlPort().run.bind<&top_component::onRun>(this);
    }

    ~top_component() override { timer_.reset(); }

protected:
    void onConfigure(const ke::Params& params) override
    {
        phase("configure");
        KelvorComponent::onConfigure(params);
        // Comes after the base class has been configured, so the quit request does not cut that
        // step short.
        if (scenario_ == "quit_at_configure")
            getControlPort().quit();
    }
    void onInit() override
    {
        phase("init");
        initChildren();
    }
    void onInterconnect() override
    {
        phase("interconnect");
        interconnectChildren();
    }
    void onReset(int level) override
    {
        phase("reset " + std::to_string(level));
        resetChildren(level);
    }
    void onTerminate() override
    {
        phase("terminate");
        // The timer goes before the children are terminated, so no tick comes from it during or
        // after their shutdown.
        timer_.reset();
        terminateChildren();
    }
    void onDisconnect() override
    {
        phase("disconnect");
        disconnectChildren();
    }

private:
    void phase(const std::string& name)
    {
        if (scenario_ == "phases" || scenario_ == "quit_at_configure")
            message("top " + name, Info);
    }

    void onRun()
    {
        phase("run");
        // Thrown before the scheduler is obtained, so no timer exists when the exception leaves.
        if (scenario_ == "throw_at_run")
            throw std::runtime_error("test failure at run");
        // These scenarios start no timer, so tick() is never called for them.
        if (scenario_.empty() || scenario_ == "phases" || scenario_ == "quit_at_configure")
            return;
        obtainSchedulerInterface();
        ke::v1_scheduler::SchedulerInterfaceForComponents* scheduler = getSchedulerInterface();
        if (scheduler == nullptr) {
            message("no scheduler", Error);
            return;
        }
        // Kept in a member because the timer is given a bare pointer to it and calls it long after
        // this function has returned.
        callback_ = std::make_unique<timer_callback>([this] { return tick(); });
        timer_.reset(scheduler->createTimer("testsystem", callback_.get()));
        // First tick: 1000 * 1000000 ps = 1 ms for "forever", 1000000 ps = 1 us otherwise.
        timer_->set(scenario_ == "forever" ? 1000 * k_microsecond : k_microsecond);
    }

    // Answers the ticks to the next call, 0 for none.
    uint64_t tick()
    {
        // Counts from 1, so the first call skips both tests below and performs the scenario. With
        // "quit", call 1 at 1 us asks to quit and answers 1 us; if the simulation still goes on,
        // call 2 at 2 us prints "still running" and answers 0, which ends the ticks.
        ++ticks_;
        if (ticks_ == 2) {
            if (scenario_ != "forever")
                message("still running", Info);
            return scenario_ == "forever" ? 1000 * k_microsecond : 0;
        }
        // Reached by "forever", which goes on ticking silently every 1 ms; the others answered 0
        // on the second call.
        if (ticks_ > 2)
            return 1000 * k_microsecond;
        if (scenario_ == "sc_error")
            SC_REPORT_ERROR("testsystem", "an error report");
        else if (scenario_ == "error_message")
            message("an error message", Error);
        else if (scenario_ == "fatal")
            message("a fatal message", FatalError);
        else if (scenario_ == "exitcode")
            vyt::vyt_end_simulation(static_cast<int32_t>(exitcode_));
        else if (scenario_ == "quit")
            getControlPort().quit();
        else if (scenario_ == "forever")
            message("running", Info);
        // A scenario name that matches no branch also gets here: it does nothing at 1 us and
        // prints "still running" at 2 us.
        return scenario_ == "forever" ? 1000 * k_microsecond : k_microsecond;
    }

    std::string scenario_;
    int64_t exitcode_ = 0;
    uint64_t ticks_ = 0;
    std::unique_ptr<timer_callback> callback_;
    // Declared after callback_, so it is destroyed first and never outlives the callback it points
    // to.
    std::unique_ptr<ke::v1_scheduler::Timer> timer_;
};

const eslapi::TUVOTargetInfo_t& top_target()
{
    static const eslapi::TUVOTargetInfo_t t = testrecords::target("TestTop", 4);
    return t;
}

const std::vector<eslapi::TUVOParameterInfo_t>& top_parameters()
{
    static const std::vector<eslapi::TUVOParameterInfo_t> p = {
        testrecords::param(1, "scenario", eslapi::TUVO_PARAM_STRING, 0, 0, -1, "", "What happens during the run"),
        testrecords::param(2, "level", eslapi::TUVO_PARAM_INT, 5, 0, 100, "", "A ranged number"),
        testrecords::param(3, "exitcode", eslapi::TUVO_PARAM_INT, 0, 1, 0, "", "Code of the exitcode scenario"),
        testrecords::param(4, "tag", eslapi::TUVO_PARAM_STRING, 0, 0, -1, "none", "Any text"),
    };
    return p;
}

} // namespace

ke::ComponentFactory* top_factory()
{
    // Names the same child as the list in top_component's constructor; keep the two in step when
    // adding one. Static, since the factory receives a pointer to it.
    static const ke::GeneratedChildFactory children[] = {{"sub", &sub_factory, nullptr}, {nullptr, nullptr, nullptr}};
    const auto& p = top_parameters();
    return new ke::GeneratedComponentFactory<top_component>(top_target(), p.data(), static_cast<uint32_t>(p.size()),
                                                            children);
}

} // namespace testsystem
