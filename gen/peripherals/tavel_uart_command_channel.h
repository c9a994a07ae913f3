#pragma once
// The UART's in-band commands: a line the target ends with DC4 runs here
// (inside the UARTDR write that carried the DC4) and answers on the
// channels of the output mode. The commands that read the whole system go
// through the component's own Nerio instance, synchronously; without one
// they see no instance and print only their totals.

#include <cstdint>
#include <map>
#include <string>
#include <utility>

namespace nerio {
namespace r0main {
class NerioInstance;
}
} // namespace nerio

namespace IoT_Velmora_NMS {

class TavelUartCommandChannel {
public:
    // What the channel needs of its UART.
    class Host {
    public:
        virtual ~Host() = default;
        virtual void commandInfo(const std::string& text) = 0;
        // One character straight to the serial peer (not through the FIFO).
        virtual void commandTransmit(uint8_t character) = 0;
        // The debug adaptor's stop request.
        virtual void commandStop() = 0;
        // Null when the UART has none.
        virtual nerio::r0main::NerioInstance* commandNerioInstance() = 0;
    };

    // Output mode bits.
    enum : uint32_t { OutputInfo = 1, OutputStdout = 2, OutputStderr = 4, OutputSerial = 8 };
    static constexpr uint32_t kInitialOutputMode = OutputInfo | OutputSerial;

    // Host time in seconds; replaceable so that rates can be checked.
    typedef double (*WallClock)();
    static double systemWallClock();

    explicit TavelUartCommandChannel(Host& host, WallClock clock = &systemWallClock);

    void init() { outputMode_ = kInitialOutputMode; }
    // The times, the instruction count and the increment table start again.
    void reset();

    // Every line prints a line feed first; unknown lines nothing more.
    void executeCommand(const std::string& line);
    // One piece of output to every channel of the output mode.
    void printOutput(const std::string& text);

    uint32_t getOutputMode() const { return outputMode_; }
    void setOutputMode(uint32_t mode) { outputMode_ = mode; }

private:
    typedef void (TavelUartCommandChannel::*Handler)(const std::string& line, const std::string& argument);
    struct Command {
        const char* prefix;
        bool exact; // the whole line, not a prefix
        Handler run;
    };
    static const Command commands_[];

    void timeCommand(const std::string& line, const std::string& argument);
    void haltCommand(const std::string& line, const std::string& argument);
    void helpCommand(const std::string& line, const std::string& argument);
    void listCommand(const std::string& line, const std::string& argument);
    void outputCommand(const std::string& line, const std::string& argument);
    void printCommand(const std::string& line, const std::string& argument);
    void dumpCommand(const std::string& line, const std::string& argument);

    void printf(const char* format, ...) __attribute__((format(printf, 2, 3)));

    Host& host_;
    WallClock clock_;
    uint32_t outputMode_ = kInitialOutputMode;
    double startTime_ = 0;
    double lastTime_ = 0;
    uint64_t lastInstructionCount_ = 0;
    // Full register name -> (last value, host time of that value).
    std::map<std::string, std::pair<uint64_t, double>> increments_;
};

} // namespace IoT_Velmora_NMS
