#include "components/security/firewall/region_parser_base.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <istream>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "framework/component.h"
#include "framework/json/json_stream_reader.h"
#include "framework/json/json_value.h"
#include "host/bounded_text_reader.h"
#include "host/library_loader.h"
#include "host/named_file_open.h"
#include "host/out_of_memory.h"
#include "host/parse_integer.h"
#include "host/run_ending.h"
#include "host/text_utils.h"

namespace RegionParser_ns {

namespace {

// A path into a document: from the top, each step a member's key or an
// array's element index. A key is only ever a key, whatever it holds.
struct Step {
    bool isIndex;
    std::size_t index;
    std::string key;
};
using Path = std::vector<Step>;

Path then(Path path, const char* key)
{
    path.push_back(Step{false, 0, key});
    return path;
}

Path then(Path path, std::size_t index)
{
    path.push_back(Step{true, index, std::string()});
    return path;
}

// Follows the characters of a document as the parser consumed them,
// keeping the containers the current value lies in, and tells where each
// member (the line of its key) and each array element (the line of its
// first character) begins, and the text of each number or keyword as
// written. Each container keeps only its current key or index, so what it
// holds grows with the keys around the current value, never with the
// document's length.
class PathFollower {
public:
    virtual ~PathFollower() = default;

    // `c` was consumed on line `line` (from 0).
    void observe(char c, uint32_t line)
    {
        currentLine_ = line;
        if (inString_) {
            string(c);
            return;
        }
        if (inScalar_ && (std::isspace(static_cast<unsigned char>(c)) || std::strchr("\":,{}[]", c) != nullptr))
            endScalar();
        if (std::isspace(static_cast<unsigned char>(c)))
            return;
        switch (c) {
        case '"':
            stringIsKey_ = !frames_.empty() && !frames_.back().array && frames_.back().expectingKey;
            if (stringIsKey_) {
                buffer_.clear();
                keyLine_ = line;
            } else {
                childPlace();
            }
            inString_ = true;
            return;
        case ':':
            return;
        case ',':
            if (!frames_.empty()) {
                Frame& frame = frames_.back();
                if (frame.array) {
                    ++frame.index;
                    frame.started = false;
                } else {
                    frame.expectingKey = true;
                }
            }
            return;
        case '}':
        case ']':
            if (!frames_.empty())
                frames_.pop_back();
            return;
        case '{':
        case '[':
            childPlace();
            frames_.push_back(Frame{c == '[', c == '{', false, 0, std::string()});
            return;
        default:
            if (!inScalar_) {
                childPlace();
                scalarText_.clear();
                inScalar_ = true;
            }
            scalarText_ += c;
            return;
        }
    }

protected:
    struct Frame {
        bool array;
        bool expectingKey;
        bool started; // the array's current element has begun
        std::size_t index;
        std::string key; // the object's current member, as the parser reads it
    };

    // The containers around the current place, outermost first: its path
    // is each one's current key or index.
    const std::vector<Frame>& frames() const { return frames_; }

    // A member or an element begins at the current place on `line`.
    virtual void placed(uint32_t line) = 0;
    // A number or keyword at the current place, as written.
    virtual void scalar(const std::string&) {}

private:
    // One character inside a string; a key's escapes are read as the
    // parser reads them (only \u00XX is valid), so the key is its own.
    void string(char c)
    {
        if (unicodeDigits_ > 0) {
            unicode_ = unicode_ * 16 + static_cast<unsigned>(hexValue(c));
            if (--unicodeDigits_ == 0 && stringIsKey_)
                buffer_ += static_cast<char>(unicode_);
            return;
        }
        if (escape_) {
            escape_ = false;
            if (c == 'u') {
                unicodeDigits_ = 4;
                unicode_ = 0;
            } else if (stringIsKey_) {
                buffer_ += unescaped(c);
            }
            return;
        }
        if (c == '\\') {
            escape_ = true;
        } else if (c == '"') {
            inString_ = false;
            if (stringIsKey_ && !frames_.empty()) {
                Frame& frame = frames_.back();
                frame.key = buffer_;
                frame.expectingKey = false;
                placed(keyLine_);
            }
        } else if (stringIsKey_) {
            buffer_ += c;
        }
    }

    static int hexValue(char c)
    {
        const int digit = ke::digitValue(c);
        return digit >= 0 && digit < 16 ? digit : 0;
    }

    static char unescaped(char c)
    {
        switch (c) {
        case 'b': return '\b';
        case 'f': return '\f';
        case 'n': return '\n';
        case 'r': return '\r';
        case 't': return '\t';
        default: return c; // '"', '\\', '/'
        }
    }

    // A value begins at the current place: the document, a member's value
    // (placed at its key) or an array's element.
    void childPlace()
    {
        if (frames_.empty()) {
            if (!topStarted_) {
                placed(currentLine_);
                topStarted_ = true;
            }
            return;
        }
        Frame& frame = frames_.back();
        if (frame.array && !frame.started) {
            frame.started = true;
            placed(currentLine_);
        }
    }

    void endScalar()
    {
        if (inScalar_)
            scalar(scalarText_);
        inScalar_ = false;
    }

    std::vector<Frame> frames_;
    std::string buffer_;
    uint32_t keyLine_ = 0;
    uint32_t currentLine_ = 0;
    bool inString_ = false;
    bool escape_ = false;
    int unicodeDigits_ = 0;
    unsigned unicode_ = 0;
    bool stringIsKey_ = false;
    bool topStarted_ = false;
    bool inScalar_ = false;
    std::string scalarText_;
};

const char componentsKey[] = "FirewallComponents";

// While the document is parsed: the line of each element of
// "FirewallComponents", by index. Of a member given twice the last counts,
// as in the document.
class ComponentLines : public PathFollower {
public:
    const std::vector<uint32_t>& lines() const { return lines_; }

protected:
    void placed(uint32_t line) override
    {
        const std::vector<Frame>& path = frames();
        if (path.size() != 2 || path[0].array || !path[1].array || path[0].key != componentsKey)
            return;
        // Elements come one after the other, so the list grows by one at
        // most: as long as the array, never longer.
        const std::size_t index = path[1].index;
        if (index >= lines_.size())
            lines_.resize(index + 1);
        lines_[index] = line;
    }

private:
    std::vector<uint32_t> lines_;
};

// After a refusal, a second look over the text: the line of one path, else
// of the nearest enclosing path that has one, and its scalar as written.
class PlaceOf : public PathFollower {
public:
    explicit PlaceOf(Path path)
        : path_(std::move(path)), lines_(path_.size() + 1, 0), seen_(path_.size() + 1), onPath_(path_.size() + 1)
    {
    }

    uint32_t line() const
    {
        for (std::size_t length = path_.size() + 1; length-- > 0;)
            if (seen_[length])
                return lines_[length];
        return 0;
    }
    // Empty when the path holds no number or keyword.
    const std::string& written() const { return written_; }

protected:
    // A place of depth n is placed after the place of depth n - 1 that its
    // container hangs from, so whether the steps above it lie on the path
    // is known from then: one step compared a place.
    void placed(uint32_t line) override
    {
        const std::vector<Frame>& frames = this->frames();
        const std::size_t depth = frames.size();
        if (depth > path_.size())
            return;
        onPath_[depth] = depth == 0 || (onPath_[depth - 1] && isStep(frames.back(), path_[depth - 1]));
        if (onPath_[depth]) {
            lines_[depth] = line;
            seen_[depth] = true;
        }
    }

    void scalar(const std::string& text) override
    {
        if (frames().size() == path_.size() && onPath_[path_.size()])
            written_ = text;
    }

private:
    // Whether the container's current key or index is `step`.
    static bool isStep(const Frame& frame, const Step& step)
    {
        return frame.array == step.isIndex && (frame.array ? frame.index == step.index : frame.key == step.key);
    }

    Path path_;
    std::vector<uint32_t> lines_; // by the depth of the enclosing path
    std::vector<bool> seen_;
    std::vector<bool> onPath_; // the current place's steps down to that depth lie on the path
    std::string written_;
};

// The stream reader, following the characters the parser consumes to note
// the lines of the components; the parse itself is the framework's.
class LineNotingReader : public ke::JSONStreamReader {
public:
    explicit LineNotingReader(std::istream& in) : ke::JSONStreamReader(in) {}

    int get() override
    {
        const uint32_t at = line();
        const int c = ke::JSONStreamReader::get();
        if (c != std::char_traits<char>::eof()) {
            components_.observe(static_cast<char>(c), at);
            ++consumed_;
        }
        return c;
    }

    // The parser records a message for every alternative it tries, so the
    // one that tells is the first recorded where reading stopped: the
    // furthest position. Only that one is kept: a member list failing after
    // a million commas records a million messages.
    void error(const std::string& message) override
    {
        const uint64_t position = uint64_t(line()) << 32 | column();
        if (!hasError_ || position > errorPosition_) {
            hasError_ = true;
            errorPosition_ = position;
            errorLine_ = line();
            errorColumn_ = column();
            firstMessage_ = message;
        }
    }

    // Where reading stopped (line and column from 0) and what the parser
    // said there first.
    uint32_t errorLine() const { return errorLine_; }
    uint32_t errorColumn() const { return errorColumn_; }
    const std::string& firstMessage() const { return firstMessage_; }

    const std::vector<uint32_t>& componentLines() const { return components_.lines(); }
    // The characters the parser consumed: the document without what
    // follows it.
    std::size_t consumed() const { return consumed_; }

private:
    ComponentLines components_;
    std::size_t consumed_ = 0;
    bool hasError_ = false;
    uint32_t errorLine_ = 0;
    uint32_t errorColumn_ = 0;
    uint64_t errorPosition_ = 0;
    std::string firstMessage_;
};

// The place of `path` in the first `length` characters of `text`.
void findPlace(const std::string& text, std::size_t length, PlaceOf& place)
{
    uint32_t line = 0;
    for (std::size_t i = 0; i < length; ++i) {
        place.observe(text[i], line);
        if (text[i] == '\n')
            ++line;
    }
}

// The text as a stream, without a copy of it.
class TextBuffer : public std::streambuf {
public:
    explicit TextBuffer(const std::string& text)
    {
        char* const begin = const_cast<char*>(text.data());
        setg(begin, begin, begin + text.size());
    }
};

// A structure, type or range problem: the path and the reason. A number
// past 32 bits is shown as written (past 64 bits the document keeps the
// range's end), found once the walk has stopped: `why` then ends before it.
struct Refusal {
    Path path;
    std::string why;
    bool aboveRange = false;
    uint64_t number = 0;
};

class DocumentWalk {
public:
    explicit DocumentWalk(std::vector<RegionParserBase::Element>& elements) : elements_(elements) {}

    void walk(const ke::JSONValue& document)
    {
        if (!document.isObject())
            throw Refusal{{}, "the document is not an object"};
        if (!document.hasMember(componentsKey))
            throw Refusal{{}, "member \"FirewallComponents\" is missing"};
        const ke::JSONValue& components = document.getMember(componentsKey);
        const Path componentsPath = then({}, componentsKey);
        if (!components.isArray())
            throw Refusal{componentsPath, "\"FirewallComponents\" is not an array"};
        for (std::size_t i = 0; i < components.arraySize(); ++i) {
            walkComponent(components.at(i), then(componentsPath, i), "FirewallComponents[" + std::to_string(i) + "]");
            indices_.push_back(i);
        }
    }

    // Of each element taken, its index in "FirewallComponents".
    const std::vector<std::size_t>& elementIndices() const { return indices_; }

private:
    static const ke::JSONValue& member(const ke::JSONValue& object, const Path& path, const std::string& name,
                                       const char* key)
    {
        if (!object.hasMember(key))
            throw Refusal{path, name + "." + key + " is missing"};
        return object.getMember(key);
    }

    static uint32_t integer(const ke::JSONValue& object, const Path& path, const std::string& name, const char* key)
    {
        const ke::JSONValue& value = member(object, path, name, key);
        const Path where = then(path, key);
        const std::string what = name + "." + key;
        if (!value.isInteger())
            throw Refusal{where, what + " is not an integer"};
        if (value.type() == ke::JSONValue::NegativeInteger)
            throw Refusal{where, what + " is negative"};
        const uint64_t number = value.getUInt64();
        if (number > 0xFFFFFFFFu)
            throw Refusal{where, what + " ", true, number};
        return static_cast<uint32_t>(number);
    }

    void walkComponent(const ke::JSONValue& component, const Path& path, const std::string& name)
    {
        if (!component.isObject())
            throw Refusal{path, name + " is not an object"};
        RegionParserBase::Element element;
        element.componentId = integer(component, path, name, "ComponentID");
        const ke::JSONValue& regions = member(component, path, name, "Regions");
        if (!regions.isArray())
            throw Refusal{then(path, "Regions"), name + ".Regions is not an array"};
        for (std::size_t j = 0; j < regions.arraySize(); ++j) {
            const Path regionPath = then(then(path, "Regions"), j);
            const std::string regionName = name + ".Regions[" + std::to_string(j) + "]";
            const ke::JSONValue& region = regions.at(j);
            if (!region.isObject())
                throw Refusal{regionPath, regionName + " is not an object"};
            FirewallRegionEntry entry;
            entry.baseAddress = integer(region, regionPath, regionName, "base_address");
            entry.size = static_cast<uint8_t>(integer(region, regionPath, regionName, "size"));
            const ke::JSONValue& flag = member(region, regionPath, regionName, "MULnPO2");
            if (!flag.isTrue() && !flag.isFalse())
                throw Refusal{then(regionPath, "MULnPO2"), regionName + ".MULnPO2 is not true or false"};
            entry.MULnPO2 = flag.isTrue();
            element.regions.push_back(entry);
        }
        elements_.push_back(std::move(element));
    }

    std::vector<RegionParserBase::Element>& elements_;
    std::vector<std::size_t> indices_;
};

// Lines of a text: its line feeds, and one more when the last line has none.
uint32_t lineCount(const std::string& text)
{
    uint32_t count = 0;
    for (char c : text)
        count += c == '\n' ? 1 : 0;
    if (!text.empty() && text.back() != '\n')
        ++count;
    return count == 0 ? 1 : count;
}

// At most 32 components of 256 regions each: written out at 160 bytes a
// region (four-space indents, ten-digit numbers), they take some 1.3 MiB;
// twice 256 bytes a region leaves room for any layout. A file past this
// bound is no region file (perhaps one that never ends) and is not read on.
constexpr std::size_t regionFileLimit = 32u * 256u * 512u;

// Cut: the run is ending and the file's FIFO or pipe has no writer yet, or
// one that gives nothing more; the user ended the run, the file did not fail.
enum class Read { NotOpened, Whole, Failed, Cut };

// The file's text, a byte-order mark at its start read as nothing. On
// failure `why` says what went wrong.
Read readWhole(const std::string& path, std::string& text, std::string& why)
{
    const std::unique_ptr<std::istream> file = zv::openNamedInputStream(path, why);
    if (!file) {
        if (errno == ECANCELED)
            return Read::Cut;
        // Only a name that is not there is looked for beside the executable;
        // one that is there but cannot be read (a folder, no permission, a
        // loop of links) says why.
        return errno == ENOENT ? Read::NotOpened : Read::Failed;
    }
    zv::BoundedTextReader reader(*file, regionFileLimit);
    reader.skipByteOrderMark();
    switch (reader.readRest(text, regionFileLimit)) {
    case zv::BoundedTextReader::Status::Failed:
        why = reader.reason();
        return zv::runEnding() ? Read::Cut : Read::Failed;
    case zv::BoundedTextReader::Status::TooLong:
        why = "larger than " + std::to_string(regionFileLimit >> 20) + " MiB, more than any region file holds";
        return Read::Failed;
    case zv::BoundedTextReader::Status::End:
        why = "the file is empty";
        return Read::Failed;
    default:
        return Read::Whole;
    }
}

// The offset of line `line`, column `column` (both from 0) in `text`.
std::size_t offsetOf(const std::string& text, uint32_t line, uint32_t column)
{
    std::size_t offset = 0;
    for (uint32_t n = 0; n < line && offset != std::string::npos; ++n) {
        offset = text.find('\n', offset);
        if (offset != std::string::npos)
            ++offset;
    }
    return offset == std::string::npos ? text.size() : offset + column;
}

// What the parser's first message at the place it stopped means there.
std::string syntaxError(const std::string& text, const LineNotingReader& reader)
{
    const std::string column = std::to_string(reader.errorColumn() + 1);
    const std::size_t at = offsetOf(text, reader.errorLine(), reader.errorColumn());
    for (const char* comment : {"//", "/*"})
        if (text.compare(at, 2, comment) == 0)
            return std::string("'") + comment + "' at column " + column +
                   " starts a comment, which JSON does not allow";
    return "Error: " + reader.firstMessage() + " at column " + column;
}

} // namespace

void RegionParserBase::report(const std::string& text, int severity)
{
    if (sink_)
        sink_(text.empty() || text.back() == '\n' ? text : text + "\n", severity);
}

bool RegionParserBase::load(const std::string& path)
{
    if (loaded_)
        return accepted_;
    loaded_ = true;
    try {
        return read(path);
    } catch (const std::bad_alloc&) {
        zv::exitOutOfMemory("the region file '" + zv::echoText(opened_) + "'");
    }
}

bool RegionParserBase::read(const std::string& path)
{
    std::string text;
    std::string why;
    opened_ = path;
    Read read = readWhole(path, text, why);
    if (read == Read::NotOpened) {
        std::string folder;
        std::string fallback;
        const bool relative = !path.empty() && path[0] != '/';
        if (relative && zv::getExecutableDirectory(folder) == 0) {
            if (!folder.empty() && folder.back() != '/')
                folder += '/';
            fallback = folder + path;
        }
        if (!fallback.empty())
            read = readWhole(fallback, text, why);
        if (read == Read::NotOpened) {
            report(fallback.empty() ? zv::echoText(path) + ": unable to read file; no component takes regions from it\n"
                                    : zv::echoText(path) + ": unable to read file, nor " + zv::echoText(fallback) +
                                          "; no component takes regions from it\n",
                   ke::Component::Warning);
            return false;
        }
        opened_ = fallback;
    }
    found_ = true;
    const std::string shownPath = zv::echoText(opened_);
    if (read == Read::Failed || read == Read::Cut) {
        report(shownPath + ": unable to read file: " + why + "\n",
               read == Read::Cut ? ke::Component::Info : ke::Component::Error);
        return false;
    }
    const uint32_t lines = lineCount(text);
    auto at = [&](uint32_t line) {
        return shownPath + ":" + std::to_string(line + 1 > lines ? lines : line + 1) + ": ";
    };

    TextBuffer buffer(text);
    std::istream stream(&buffer);
    LineNotingReader reader(stream);
    ke::JSONValue document;
    if (!reader.parseDocument(document, false)) {
        std::string message = syntaxError(text, reader);
        for (char& c : message)
            if (c == '\n')
                c = ' ';
        report(at(reader.errorLine()) + "unable to read file: " + message + "\n", ke::Component::Error);
        return false;
    }
    std::vector<Element> elements;
    DocumentWalk walk(elements);
    try {
        walk.walk(document);
    } catch (const Refusal& refusal) {
        PlaceOf place(refusal.path);
        findPlace(text, reader.consumed(), place);
        std::string why = refusal.why;
        if (refusal.aboveRange)
            why += (place.written().empty() ? std::to_string(refusal.number) : zv::echoText(place.written())) +
                   " is above 0xFFFFFFFF";
        report(at(place.line()) + "Ill-formatted input file: " + why + "\n", ke::Component::Error);
        return false;
    }
    const std::vector<uint32_t>& componentLines = reader.componentLines();
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const std::size_t index = walk.elementIndices()[i];
        elements[i].line = (index < componentLines.size() ? componentLines[index] : 0) + 1;
    }
    elements_ = std::move(elements);
    accepted_ = true;
    return true;
}

std::vector<FirewallRegionEntry> RegionParserBase::readRegions(const std::string& path, uint8_t fc, uint32_t numRgn)
{
    if (!load(path))
        return {};
    const uint64_t wanted = static_cast<uint64_t>(numRgn) + 1;
    for (const Element& element : elements_) {
        if (element.componentId != fc)
            continue;
        if (element.regions.size() == wanted)
            return element.regions;
        report(zv::echoText(opened_) + ":" + std::to_string(element.line) + ": the element for component " +
                   std::to_string(fc) + " holds " + std::to_string(element.regions.size()) +
                   " regions, not NUM_RGN + 1 = " + std::to_string(wanted) + "; it is skipped\n",
               ke::Component::Warning);
    }
    return {};
}

} // namespace RegionParser_ns
