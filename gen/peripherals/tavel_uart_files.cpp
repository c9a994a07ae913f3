/*
 * Copies transmitted characters to an output stream and takes received ones from an input stream,
 * one byte at a time. The two directions meet in readerState_: a directive line found by
 * readInputCharacter holds the input back, and outputCharacter releases it once the target has
 * sent the whole prompt. openFiles closes what is open before it opens anything. A refused write
 * or flush ends in outputFailed, which shuts the output file for the rest of the run.
 */
#include "gen/peripherals/tavel_uart_files.h"

#include "host/named_file_open.h"
#include "host/output_in_hand.h"
#include "host/text_utils.h"

#include <cerrno>
#include <cstring>

namespace IoT_Velmora_NMS {

TavelUartFiles::~TavelUartFiles()
{
    closeOutput(false);
    if (in_ != nullptr)
        std::fclose(in_);
}

void TavelUartFiles::openFiles(const std::string& instanceName, const std::string& outFile,
                               const std::string& inFile)
{
    // Closed before the names change, so that a refused close is still reported under the old
    // file's name.
    closeFiles();
    instanceName_ = instanceName;
    outName_ = outFile;
    if (!outFile.empty()) {
        if (outFile == "-") {
            out_ = stdout;
        } else if (!outputFailed_) {
            std::string reason;
            // Only a successful opening sets outputOpenedBefore_, so after a failed first attempt
            // the next one still uses "wb".
            out_ = zv::openNamedStream(outFile, outputOpenedBefore_ ? "ab" : "wb", reason);
            if (out_ == nullptr)
                host_.filesError(instanceName + ": could not open output file <" + zv::echoText(outFile) +
                                 "> for writing: " + reason + "\n");
            else
                outputOpenedBefore_ = true;
        }
    }
    if (!inFile.empty()) {
        std::string reason;
        in_ = zv::openNamedStream(inFile, "rb", reason);
        const std::string text = instanceName + ": could not open input file <" + zv::echoText(inFile) +
                                 "> for reading: " + reason + "\n";
        // A FIFO nobody wrote before the user ended the run: nothing failed.
        if (in_ == nullptr && errno == ECANCELED)
            host_.filesNote(text);
        else if (in_ == nullptr)
            host_.filesError(text);
    }
}

void TavelUartFiles::closeFiles()
{
    closeOutput(true);
    if (in_ != nullptr)
        std::fclose(in_);
    in_ = nullptr;
    ahead_.clear();
    aheadAt_ = 0;
}

int TavelUartFiles::nextInputByte()
{
    // The cast keeps a byte of 0xFF at 255; as a plain char it could turn negative and pass for
    // EOF.
    if (aheadAt_ < ahead_.size())
        return static_cast<unsigned char>(ahead_[aheadAt_++]);
    return std::getc(in_);
}

bool TavelUartFiles::inputAvailable()
{
    if (in_ == nullptr)
        return false;
    if (aheadAt_ < ahead_.size())
        return true;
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
        std::string line;
        int c = EOF;
        while (line.size() < kMaxPromptLength) {
            c = std::getc(in_);
            if (c == EOF || c == '\n' || c == '\r')
                break;
            line.push_back(static_cast<char>(c));
        }
        // A line of exactly 498 characters leaves the loop with its terminator unread. Without
        // this read c would still hold the line's last character, and a directive of that length
        // would be missed.
        if (line.size() == kMaxPromptLength)
            c = std::getc(in_);
        // Only a line ended by "\n" or "\r\n" is complete; one cut short by the end of the file is
        // plain input.
        bool complete = false;
        int next = EOF;
        if (!line.empty()) {
            if (c == '\n') {
                complete = true;
            } else if (c == '\r') {
                next = std::getc(in_);
                complete = next == '\n';
            }
        }
        // With the sequence "##", the line "## WaitForPrompt login: " leaves "login: " in prompt,
        // trailing space included. The width 498 in the format leaves room for the final zero.
        if (complete && line.compare(0, escapeSequence.size(), escapeSequence) == 0) {
            char prompt[kMaxPromptLength + 1];
            if (std::sscanf(line.c_str() + escapeSequence.size(), " WaitForPrompt %498[^\n]", prompt) == 1) {
                prompt_ = prompt;
                promptIndex_ = 0;
                readerState_ = AwaitingPrompt;
                return kNoCharacter;
            }
        }
        // No directive: the line is given out as it came, from what was
        // read (a FIFO cannot be read again).
        ahead_ = line;
        // A '\n' can only be the last byte kept here, so ahead_ is used up before the state
        // returns to LineStart and the next line replaces it.
        for (const int read : {c, next})
            if (read != EOF)
                ahead_.push_back(static_cast<char>(read));
        aheadAt_ = 0;
        readerState_ = InsideLine;
    }
    const int c = nextInputByte();
    if (c == EOF)
        return kNoCharacter;
    if (c == '\n')
        readerState_ = LineStart;
    return static_cast<uint16_t>(c);
}

void TavelUartFiles::outputCharacter(uint8_t c, bool unbuffered, bool shutdownOnEot, const std::string& shutdownTag)
{
    if (out_ != nullptr) {
        const char character = static_cast<char>(c);
        if (c == 0)
            writeOutput("<NUL>", 5);
        else
            writeOutput(&character, 1);
        if (unbuffered)
            flushOutput();
    }
    if (shutdownOnEot && c == 4)
        endSimulation();
    if (!shutdownTag.empty()) {
        // setTagIndex or a shorter tag can leave the index past the end, hence the bound before
        // the subscript.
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
            // Back at a line start, so the next input line may be a directive again.
            if (++promptIndex_ == prompt_.size())
                readerState_ = LineStart;
        } else {
            promptIndex_ = 0;
        }
    }
}

void TavelUartFiles::endSimulation()
{
    // Flushed first, so that the output written so far is handed on before the host is told to end
    // the run.
    flushOutput();
    host_.filesEndSimulation();
}

// Standard output is the program's to check; a file's refusal is the UART's.
void TavelUartFiles::writeOutput(const char* data, size_t size)
{
    std::string reason;
    if (out_ == stdout)
        std::fwrite(data, 1, size, out_);
    else if (out_ != nullptr && !zv::writeNamedStream(out_, data, size, reason))
        outputFailed(reason);
}

void TavelUartFiles::flushOutput()
{
    std::string reason;
    if (out_ == stdout)
        std::fflush(out_);
    else if (out_ != nullptr && !zv::flushNamedStream(out_, reason))
        outputFailed(reason);
}

void TavelUartFiles::closeOutput(bool report)
{
    std::FILE* const out = out_;
    // Cleared before the close: outputFailed calls this method again and must find nothing open,
    // or the stream would be closed twice.
    out_ = nullptr;
    std::string reason;
    if (out == stdout) {
        std::fflush(out);
        return;
    }
    if (out == nullptr)
        return;
    bool closed = false;
    {
        // The close writes what the stream holds, at the end of the run
        // too: a FIFO's stalled reader holds it here.
        zv::OutputInHand inHand(out, outName_);
        closed = zv::closeNamedStream(out, reason);
        if (closed)
            inHand.finished();
        else
            inHand.failed(reason, zv::FileLeft::partly);
    }
    if (!closed && report)
        outputFailed(reason);
}

void TavelUartFiles::outputFailed(const std::string& reason)
{
    // No report from this close, as that would lead back here. With out_ null and outputFailed_
    // set, later characters are dropped and openFiles skips a named output file.
    closeOutput(false);
    outputFailed_ = true;
    host_.filesError(instanceName_ + ": could not write output file <" + zv::echoText(outName_) + ">: " + reason +
                     "\n");
}

} // namespace IoT_Velmora_NMS
