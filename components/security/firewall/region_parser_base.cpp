#include "components/security/firewall/region_parser_base.h"

#include <cctype>
#include <istream>
#include <memory>
#include <map>
#include <sstream>

#include "framework/component.h"
#include "framework/json/json_stream_reader.h"
#include "framework/json/json_value.h"
#include "host/library_loader.h"
#include "host/named_file_open.h"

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
            firstRecord_ = lastError();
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

    uint32_t errorLine() const { return errorLine_; }
    const std::string& firstRecord() const { return firstRecord_; }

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
            childPath();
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
    bool hasError_ = false;
    uint32_t errorLine_ = 0;
    uint64_t errorPosition_ = 0;
    std::string firstRecord_;
};

// A structure, type or range problem: the path and the reason.
struct Refusal {
    std::string path;
    std::string why;
};

class DocumentWalk {
public:
    explicit DocumentWalk(std::vector<RegionParserBase::Element>& elements) : elements_(elements) {}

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

    static uint32_t integer(const ke::JSONValue& object, const std::string& path, const std::string& name,
                            const char* key)
    {
        const ke::JSONValue& value = member(object, path, name, key);
        const std::string where = path + "/" + key;
        const std::string what = name + "." + key;
        if (!value.isInteger())
            throw Refusal{where, what + " is not an integer"};
        if (value.type() == ke::JSONValue::NegativeInteger)
            throw Refusal{where, what + " is negative"};
        const uint64_t number = value.getUInt64();
        if (number > 0xFFFFFFFFu)
            throw Refusal{where, what + " " + std::to_string(number) + " is above 0xFFFFFFFF"};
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

bool readWhole(const std::string& path, std::string& text)
{
    std::string reason;
    const std::unique_ptr<std::istream> file = zv::openNamedInputStream(path, reason);
    if (!file)
        return false;
    std::ostringstream content;
    content << file->rdbuf();
    text = content.str();
    return !file->bad();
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
    opened_ = path;
    if (!readWhole(path, text)) {
        std::string folder;
        std::string fallback;
        const bool relative = !path.empty() && path[0] != '/';
        if (relative && zv::getExecutableDirectory(folder) == 0) {
            if (!folder.empty() && folder.back() != '/')
                folder += '/';
            fallback = folder + path;
        }
        if (fallback.empty() || !readWhole(fallback, text)) {
            report(fallback.empty() ? path + ": unable to read file; no component takes regions from it\n"
                                    : path + ": unable to read file, nor " + fallback +
                                          "; no component takes regions from it\n",
                   ke::Component::Warning);
            return false;
        }
        opened_ = fallback;
    }
    const uint32_t lines = lineCount(text);
    auto at = [&](uint32_t line) { return opened_ + ":" + std::to_string(line + 1 > lines ? lines : line + 1) + ": "; };

    std::istringstream stream(text);
    LineNotingReader reader(stream);
    ke::JSONValue document;
    if (!reader.parseDocument(document, false)) {
        std::string record = reader.firstRecord();
        for (char& c : record)
            if (c == '\n')
                c = ' ';
        report(at(reader.errorLine()) + "unable to read file: " + record + "\n", ke::Component::Error);
        return false;
    }
    std::vector<Element> elements;
    DocumentWalk walk(elements);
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
        report(opened_ + ":" + std::to_string(element.line) + ": the element for component " + std::to_string(fc) +
                   " holds " + std::to_string(element.regions.size()) + " regions, not NUM_RGN + 1 = " +
                   std::to_string(wanted) + "; it is skipped\n",
               ke::Component::Warning);
    }
    return {};
}

} // namespace RegionParser_ns
