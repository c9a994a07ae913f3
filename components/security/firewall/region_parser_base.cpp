#include "components/security/firewall/region_parser_base.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <istream>
#include <memory>
#include <map>
#include <sstream>

#include "framework/component.h"
#include "framework/json/json_stream_reader.h"
#include "framework/json/json_value.h"
#include "host/bounded_text_reader.h"
#include "host/library_loader.h"
#include "host/named_file_open.h"
#include "host/text_utils.h"

namespace RegionParser_ns {

namespace {

// The stream reader, noting on which line (from 0) each member and each
// array element of the document begins, under its path ("/a/0/b"). It
// watches the characters the parser consumes; the parse itself is the
// framework's.
class LineNotingReader : public ke::JSONStreamReader {
public:
    explicit LineNotingReader(std::istream& in) : ke::JSONStreamReader(in) {}

    int get() override
    {
        const uint32_t at = line();
        const int c = ke::JSONStreamReader::get();
        if (c != std::char_traits<char>::eof())
            observe(static_cast<char>(c), at);
        return c;
    }

    // The parser records a message for every alternative it tries, so the
    // one that tells is the first recorded where reading stopped: the
    // furthest position.
    void error(const std::string& message) override
    {
        const uint64_t position = uint64_t(line()) << 32 | column();
        const bool further = !hasError_ || position > errorPosition_;
        ke::JSONStreamReader::error(message);
        if (further) {
            hasError_ = true;
            errorPosition_ = position;
            errorLine_ = line();
            errorColumn_ = column();
            firstMessage_ = message;
        }
    }

    // The line of `path`, else of the nearest enclosing path that has one.
    uint32_t lineOf(std::string path) const
    {
        for (;;) {
            const auto found = lines_.find(path);
            if (found != lines_.end())
                return found->second;
            const std::size_t slash = path.rfind('/');
            if (slash == std::string::npos)
                return 0;
            path.erase(slash);
        }
    }

    // Where reading stopped (line and column from 0) and what the parser
    // said there first.
    uint32_t errorLine() const { return errorLine_; }
    uint32_t errorColumn() const { return errorColumn_; }
    const std::string& firstMessage() const { return firstMessage_; }

    // The text of every number (and keyword) as written, under its path:
    // the document's value of a number past 64 bits is the range's end.
    const std::map<std::string, std::string>& writtenScalars() const { return scalars_; }

private:
    struct Frame {
        bool array;
        bool expectingKey;
        bool started; // the array's current element has begun
        uint32_t index;
        std::string key;
        std::string path;
    };

    std::string childPath()
    {
        if (frames_.empty()) {
            if (!topStarted_) {
                lines_[""] = currentLine_;
                topStarted_ = true;
            }
            return std::string();
        }
        Frame& frame = frames_.back();
        if (!frame.array)
            return frame.path + "/" + frame.key;
        std::string path = frame.path + "/" + std::to_string(frame.index);
        if (!frame.started) {
            lines_[path] = currentLine_;
            frame.started = true;
        }
        return path;
    }

    void endScalar()
    {
        if (inScalar_)
            scalars_[scalarPath_] = scalarText_;
        inScalar_ = false;
    }

    void observe(char c, uint32_t at)
    {
        currentLine_ = at;
        if (inString_) {
            if (escape_)
                escape_ = false;
            else if (c == '\\')
                escape_ = true;
            else if (c == '"') {
                inString_ = false;
                if (stringIsKey_ && !frames_.empty()) {
                    Frame& frame = frames_.back();
                    frame.key = buffer_;
                    frame.expectingKey = false;
                    lines_[frame.path + "/" + frame.key] = keyLine_;
                }
            } else if (stringIsKey_)
                buffer_ += c;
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
                keyLine_ = at;
            } else {
                childPath();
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
        case '[': {
            std::string path = childPath();
            frames_.push_back(Frame{c == '[', c == '{', false, 0, std::string(), std::move(path)});
            return;
        }
        default:
            if (!inScalar_) {
                scalarPath_ = childPath();
                scalarText_.clear();
                inScalar_ = true;
            }
            scalarText_ += c;
            return;
        }
    }

    std::vector<Frame> frames_;
    std::map<std::string, uint32_t> lines_;
    std::string buffer_;
    uint32_t keyLine_ = 0;
    uint32_t currentLine_ = 0;
    bool inString_ = false;
    bool escape_ = false;
    bool stringIsKey_ = false;
    bool topStarted_ = false;
    bool inScalar_ = false;
    std::string scalarPath_;
    std::string scalarText_;
    std::map<std::string, std::string> scalars_;
    bool hasError_ = false;
    uint32_t errorLine_ = 0;
    uint32_t errorColumn_ = 0;
    uint64_t errorPosition_ = 0;
    std::string firstMessage_;
};

// A structure, type or range problem: the path and the reason.
struct Refusal {
    std::string path;
    std::string why;
};

class DocumentWalk {
public:
    DocumentWalk(std::vector<RegionParserBase::Element>& elements, const std::map<std::string, std::string>& written)
        : elements_(elements), written_(written)
    {
    }

    void walk(const ke::JSONValue& document)
    {
        if (!document.isObject())
            throw Refusal{"", "the document is not an object"};
        if (!document.hasMember("FirewallComponents"))
            throw Refusal{"", "member \"FirewallComponents\" is missing"};
        const ke::JSONValue& components = document.getMember("FirewallComponents");
        if (!components.isArray())
            throw Refusal{"/FirewallComponents", "\"FirewallComponents\" is not an array"};
        for (std::size_t i = 0; i < components.arraySize(); ++i)
            walkComponent(components.at(i), "/FirewallComponents/" + std::to_string(i),
                          "FirewallComponents[" + std::to_string(i) + "]");
    }

    const std::vector<std::string>& elementPaths() const { return paths_; }

private:
    static const ke::JSONValue& member(const ke::JSONValue& object, const std::string& path, const std::string& name,
                                       const char* key)
    {
        if (!object.hasMember(key))
            throw Refusal{path, name + "." + key + " is missing"};
        return object.getMember(key);
    }

    uint32_t integer(const ke::JSONValue& object, const std::string& path, const std::string& name,
                     const char* key) const
    {
        const ke::JSONValue& value = member(object, path, name, key);
        const std::string where = path + "/" + key;
        const std::string what = name + "." + key;
        if (!value.isInteger())
            throw Refusal{where, what + " is not an integer"};
        if (value.type() == ke::JSONValue::NegativeInteger)
            throw Refusal{where, what + " is negative"};
        const uint64_t number = value.getUInt64();
        if (number > 0xFFFFFFFFu) {
            const auto written = written_.find(where);
            throw Refusal{where, what + " " +
                                     (written != written_.end() ? zv::echoText(written->second)
                                                                : std::to_string(number)) +
                                     " is above 0xFFFFFFFF"};
        }
        return static_cast<uint32_t>(number);
    }

    void walkComponent(const ke::JSONValue& component, const std::string& path, const std::string& name)
    {
        if (!component.isObject())
            throw Refusal{path, name + " is not an object"};
        RegionParserBase::Element element;
        element.componentId = integer(component, path, name, "ComponentID");
        const ke::JSONValue& regions = member(component, path, name, "Regions");
        if (!regions.isArray())
            throw Refusal{path + "/Regions", name + ".Regions is not an array"};
        for (std::size_t j = 0; j < regions.arraySize(); ++j) {
            const std::string regionPath = path + "/Regions/" + std::to_string(j);
            const std::string regionName = name + ".Regions[" + std::to_string(j) + "]";
            const ke::JSONValue& region = regions.at(j);
            if (!region.isObject())
                throw Refusal{regionPath, regionName + " is not an object"};
            FirewallRegionEntry entry;
            entry.baseAddress = integer(region, regionPath, regionName, "base_address");
            entry.size = static_cast<uint8_t>(integer(region, regionPath, regionName, "size"));
            const ke::JSONValue& flag = member(region, regionPath, regionName, "MULnPO2");
            if (!flag.isTrue() && !flag.isFalse())
                throw Refusal{regionPath + "/MULnPO2", regionName + ".MULnPO2 is not true or false"};
            entry.MULnPO2 = flag.isTrue();
            element.regions.push_back(entry);
        }
        elements_.push_back(std::move(element));
        paths_.push_back(path);
    }

    std::vector<RegionParserBase::Element>& elements_;
    const std::map<std::string, std::string>& written_;
    std::vector<std::string> paths_;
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

// 32 components of 256 regions, written out at some 200 bytes a region,
// take under 2 MiB: a file past this bound is no region file (perhaps one
// that never ends) and is not read on.
constexpr std::size_t regionFileLimit = 16u << 20;

enum class Read { NotOpened, Whole, Failed };

// The file's text, a byte-order mark at its start read as nothing. On
// failure `why` says what went wrong.
Read readWhole(const std::string& path, std::string& text, std::string& why)
{
    const std::unique_ptr<std::istream> file = zv::openNamedInputStream(path, why);
    if (!file) {
        // A folder is there but is no file: say so rather than look beside
        // the executable.
        return errno == EISDIR ? Read::Failed : Read::NotOpened;
    }
    zv::BoundedTextReader reader(*file);
    reader.skipByteOrderMark();
    switch (reader.readRest(text, regionFileLimit)) {
    case zv::BoundedTextReader::Status::Failed:
        why = reader.reason();
        return Read::Failed;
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
    const std::string shownPath = zv::echoText(opened_);
    if (read == Read::Failed) {
        report(shownPath + ": unable to read file: " + why + "\n", ke::Component::Error);
        return false;
    }
    const uint32_t lines = lineCount(text);
    auto at = [&](uint32_t line) {
        return shownPath + ":" + std::to_string(line + 1 > lines ? lines : line + 1) + ": ";
    };

    std::istringstream stream(text);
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
    DocumentWalk walk(elements, reader.writtenScalars());
    try {
        walk.walk(document);
    } catch (const Refusal& refusal) {
        report(at(reader.lineOf(refusal.path)) + "Ill-formatted input file: " + refusal.why + "\n",
               ke::Component::Error);
        return false;
    }
    for (std::size_t i = 0; i < elements.size(); ++i)
        elements[i].line = reader.lineOf(walk.elementPaths()[i]) + 1;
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
