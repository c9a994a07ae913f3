#pragma once
// The UART's output and input files: every transmitted character is copied
// to the output file ("-" is standard output); received characters come
// from the input file, whose directive lines ("## WaitForPrompt login: ")
// hold the input back until the target has transmitted the prompt. The
// end-of-transmission and shutdown-tag checks of transmitted characters
// live here too.

#include <cstdint>
#include <cstdio>
#include <string>

namespace IoT_Velmora_NMS {

class TavelUartFiles {
public:
    // What the files need of their UART.
    class Host {
    public:
        virtual ~Host() = default;
        virtual void filesError(const std::string& text) = 0;
        // What the files did not do because the run is ending: no error.
        virtual void filesNote(const std::string& text) = 0;
        // shutdown_on_eot or shutdown_tag was met.
        virtual void filesEndSimulation() = 0;
    };

    // Input reader states.
    enum ReaderState : uint8_t { InsideLine = 0, LineStart = 1, AwaitingPrompt = 2 };
    static constexpr uint16_t kNoCharacter = 0x1000;
    static constexpr size_t kMaxPromptLength = 498;

    explicit TavelUartFiles(Host& host) : host_(host) {}
    // Quietly: the host may be gone (the UART closes its files at terminate).
    ~TavelUartFiles();
    TavelUartFiles(const TavelUartFiles&) = delete;
    TavelUartFiles& operator=(const TavelUartFiles&) = delete;

    void init() { readerState_ = LineStart; }
    // At every reset: closes what is open, opens the named files. The run's
    // first opening replaces the output file; later ones append to it, so
    // a reset the target causes keeps what was written before. A folder is
    // refused for either, and an output FIFO nobody reads at once (an input
    // FIFO waits for its writer until the run is to end, and is then left
    // unopened with a note). An output file the system refused data
    // for (a full disk, a file-size limit) is reported once with the
    // reason and not written again in this run: a later part after a lost
    // one would read as whole.
    void openFiles(const std::string& instanceName, const std::string& outFile, const std::string& inFile);
    // Standard output is never closed (the program checks it at its end).
    void closeFiles();
    void resetTag() { tagIndex_ = 0; }

    // An input file is open and has a character left.
    bool inputAvailable();
    // The next input character, or kNoCharacter.
    uint16_t readInputCharacter(const std::string& escapeSequence);

    // A character sent to the serial peer.
    void outputCharacter(uint8_t c, bool unbuffered, bool shutdownOnEot, const std::string& shutdownTag);

    bool hasOutputFile() const { return out_ != nullptr; }
    ReaderState readerState() const { return readerState_; }
    const std::string& prompt() const { return prompt_; }
    uint32_t getTagIndex() const { return tagIndex_; }
    void setTagIndex(uint32_t index) { tagIndex_ = index; }

private:
    void endSimulation();
    int nextInputByte();
    void writeOutput(const char* data, size_t size);
    void flushOutput();
    // Closes the output file; a refusal is reported when `report` is set.
    void closeOutput(bool report);
    void outputFailed(const std::string& reason);

    Host& host_;
    std::string instanceName_;
    std::string outName_;
    std::FILE* out_ = nullptr;
    bool outputFailed_ = false;
    std::FILE* in_ = nullptr;
    // A line read at its start to look for a directive, given out from here.
    std::string ahead_;
    size_t aheadAt_ = 0;
    bool outputOpenedBefore_ = false;
    ReaderState readerState_ = LineStart;
    std::string prompt_;
    size_t promptIndex_ = 0;
    uint32_t tagIndex_ = 0;
};

} // namespace IoT_Velmora_NMS
