#pragma once
// What a clock timer's tests need around it: a clock whose rate the test
// changes, a model that drives timer_control and answers signal, and a
// one-field checkpoint stream.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "components/clocks/clock_timer.h"
#include "components/clocks/clock_timer64.h"
#include "components/clocks/frequency_source_with_observers.h"
#include "framework/checkpoint/serialization_interface.h"
#include "tests/framework/fake_environment.h"

namespace clocktest {

class TestClock : public ke::FrequencySourceWithObservers {
public:
    explicit TestClock(double hz) : hz_(hz) {}
    ~TestClock() override { tellObserversDestroyed(); }
    const char* getName() const override { return "testclock"; }
    double getFrequency() const override { return hz_; }
    void setHz(double hz)
    {
        hz_ = hz;
        notifyFrequencyObservers();
    }

private:
    double hz_;
};

struct Width32 {
    typedef ke::ClockTimer Timer;
    typedef uint32_t Count;
    typedef ke::TimerCallbackPort CallbackPort;
    typedef ke::TimerControl Control;
    static const unsigned bits = 32;
};

struct Width64 {
    typedef ke::ClockTimer64 Timer;
    typedef uint64_t Count;
    typedef ke::TimerCallback64Port CallbackPort;
    typedef ke::TimerControl64 Control;
    static const unsigned bits = 64;
};

// A model with one timer: records the time of every signal and answers the
// queued values (0 once they run out).
template <class W>
struct TimerModel {
    typedef typename W::Count Count;

    explicit TimerModel(double resolution = 1e-12) : env(resolution), timer("top:timer", &env.context)
    {
        control.connect(timer.timer_control);
        callback.signal.template bind<&TimerModel::onSignal>(this);
        callback.connect(timer.timer_callback);
        clockOut.connect(timer.clk_in);
    }

    Count onSignal()
    {
        signals.push_back(env.scheduler.now);
        if (answers.empty())
            return 0;
        const Count next = answers.front();
        answers.pop_front();
        return next;
    }

    // The timer's own scheduler timer (not the start-up one).
    fakeenv::Timer* schedulerTimer()
    {
        for (fakeenv::Timer* t : env.scheduler.timers)
            if (t->name == "top.timer")
                return t;
        return nullptr;
    }

    fakeenv::Environment env;
    typename W::Timer timer;
    // The model's own timer_control, connected to the timer's.
    typename W::Control control;
    typename W::CallbackPort callback;
    ke::ClockSignal clockOut;
    std::vector<uint64_t> signals;
    std::deque<Count> answers;
};

// Holds one text field; every other kind of field is unused here.
class TextCheckpoint : public cp::SerializationInterface {
public:
    explicit TextCheckpoint(bool saving, std::string text = "") : text(text), saving_(saving) {}

    void message(const char*) override {}
    void field(const char* name, std::string* value) override
    {
        fieldName = name;
        if (saving_)
            text = *value;
        else
            *value = text;
    }
    void field(const char*, bool*) override {}
    void field(const char*, double*) override {}
    void field(const char*, int64_t*) override {}
    void field(const char*, int32_t*) override {}
    void field(const char*, int16_t*) override {}
    void field(const char*, int8_t*) override {}
    void field(const char*, uint64_t*) override {}
    void field(const char*, uint32_t*) override {}
    void field(const char*, uint16_t*) override {}
    void field(const char*, uint8_t*) override {}
    void start_object(const char*) override {}
    void end_object(const char*) override {}
    void start_array(const char*, uint64_t*) override {}
    void end_array(const char*) override {}
    bool isSaving() override { return saving_; }

    std::string text;
    std::string fieldName;

private:
    bool saving_;
};

} // namespace clocktest
