#include "gen/peripherals/tavel_uart_files.h"

#include "host/named_file_open.h"

#include <cstring>

namespace IoT_Velmora_NMS {

void TavelUartFiles::openFiles(const std::string& instanceName, const std::string& outFile,
                               const std::string& inFile)
{
    closeFiles();
    if (!outFile.empty()) {
        if (outFile == "-") {
            out_ = stdout;
        } else {
            std::string reason;
            out_ = zv::openNamedStream(outFile, outputOpenedBefore_ ? "ab" : "wb", reason);
            if (out_ == nullptr)
                host_.filesError(instanceName + ": could not open output file <" + outFile + "> for writing\n");
            else
                outputOpenedBefore_ = true;
        }
    }
    if (!inFile.empty()) {
        std::string reason;
        in_ = zv::openNamedStream(inFile, "rb", reason);
        if (in_ == nullptr)
            host_.filesError(instanceName + ": could not open input file <" + inFile + "> for reading\n");
    }
}

void TavelUartFiles::closeFiles()
{
    if (out_ != nullptr && out_ != stdout)
        std::fclose(out_);
    else if (out_ == stdout)
        std::fflush(stdout);
    out_ = nullptr;
    if (in_ != nullptr)
        std::fclose(in_);
    in_ = nullptr;
}

bool TavelUartFiles::inputAvailable()
{
    if (in_ == nullptr)
        return false;
    const int c = std::getc(in_);
    if (c == EOF)
        return false;
    std::ungetc(c, in_);
    return true;
}

uint16_t TavelUartFiles::readInputCharacter(const std::string& escapeSequence)
{
    if (in_ == nullptr || readerState_ == AwaitingPrompt)
        return kNoCharacter;
    if (readerState_ == LineStart) {
        const long position = std::ftell(in_);
        std::string line;
        int c = EOF;
        while (line.size() < kMaxPromptLength) {
            c = std::getc(in_);
            if (c == EOF || c == '\n' || c == '\r')
                break;
            line.push_back(static_cast<char>(c));
        }
        if (line.size() == kMaxPromptLength)
            c = std::getc(in_);
        bool complete = false;
        if (!line.empty()) {
            if (c == '\n') {
                complete = true;
            } else if (c == '\r') {
                const int next = std::getc(in_);
                complete = next == '\n';
            }
        }
        if (complete && line.compare(0, escapeSequence.size(), escapeSequence) == 0) {
            char prompt[kMaxPromptLength + 1];
            if (std::sscanf(line.c_str() + escapeSequence.size(), " WaitForPrompt %498[^\n]", prompt) == 1) {
                prompt_ = prompt;
                promptIndex_ = 0;
                readerState_ = AwaitingPrompt;
                return kNoCharacter;
            }
        }
        std::fseek(in_, position, SEEK_SET);
        readerState_ = InsideLine;
    }
    const int c = std::getc(in_);
    if (c == EOF)
        return kNoCharacter;
    if (c == '\n')
        readerState_ = LineStart;
    return static_cast<uint16_t>(c);
}

void TavelUartFiles::outputCharacter(uint8_t c, bool unbuffered, bool shutdownOnEot, const std::string& shutdownTag)
{
    if (out_ != nullptr) {
        if (c == 0)
            std::fputs("<NUL>", out_);
        else
            std::fputc(c, out_);
        if (unbuffered)
            std::fflush(out_);
    }
    if (shutdownOnEot && c == 4)
        endSimulation();
    if (!shutdownTag.empty()) {
        if (tagIndex_ < shutdownTag.size() && c == static_cast<uint8_t>(shutdownTag[tagIndex_])) {
            if (++tagIndex_ == shutdownTag.size()) {
                // Matched: a later repetition of the tag is matched afresh.
                tagIndex_ = 0;
                endSimulation();
            }
        } else {
            tagIndex_ = 0;
        }
    }
    if (readerState_ == AwaitingPrompt) {
        if (promptIndex_ < prompt_.size() && c == static_cast<uint8_t>(prompt_[promptIndex_])) {
            if (++promptIndex_ == prompt_.size())
                readerState_ = LineStart;
        } else {
            promptIndex_ = 0;
        }
    }
}

void TavelUartFiles::endSimulation()
{
    if (out_ != nullptr)
        std::fflush(out_);
    host_.filesEndSimulation();
}

} // namespace IoT_Velmora_NMS
