#include "framework/params.h"

#include "framework/param_integer.h"

#include <limits>

namespace ke {

namespace {

const std::string& emptyString() {
    static const std::string empty;
    return empty;
}

bool isExactlyTrue(const std::string& text) {
    if (text.size() != 4) return false;
    static const char word[] = "true";
    for (size_t i = 0; i < 4; ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != word[i]) return false;
    }
    return true;
}

// The C library's base-0 conversion; the text "true" (any case) reads as 1.
ParamInteger readInteger(const std::string& text) {
    if (isExactlyTrue(text)) {
        ParamInteger one;
        one.magnitude = 1;
        return one;
    }
    return readParamInteger(text.c_str());
}

uint64_t toUInt64(const ParamInteger& p) {
    if (p.overflow) return std::numeric_limits<uint64_t>::max();
    return p.negative ? (~p.magnitude + 1) : p.magnitude;
}

uint32_t toUInt32(const ParamInteger& p) {
    if (p.overflow || p.magnitude > 0xFFFFFFFFull) return 0xFFFFFFFFu;
    const uint32_t m = static_cast<uint32_t>(p.magnitude);
    return p.negative ? (~m + 1u) : m;
}

int64_t toInt64(const ParamInteger& p) {
    const uint64_t maxPos = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    if (p.negative) {
        if (p.overflow || p.magnitude > maxPos) return std::numeric_limits<int64_t>::min();
        return -static_cast<int64_t>(p.magnitude);
    }
    if (p.overflow || p.magnitude > maxPos) return std::numeric_limits<int64_t>::max();
    return static_cast<int64_t>(p.magnitude);
}

int32_t toInt32(const ParamInteger& p) {
    const int64_t v = toInt64(p);
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// Only "false" (any case), "0" and the empty text are false here; this is
// narrower than the framework's general boolean parser on purpose.
bool textToBool(const std::string& text) {
    if (text.empty() || text == "0") return false;
    if (text.size() == 5) {
        static const char word[] = "false";
        for (size_t i = 0; i < 5; ++i) {
            char c = text[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != word[i]) return true;
        }
        return false;
    }
    return true;
}

bool isAssignmentBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

std::string trimmed(const std::string& text) {
    size_t b = 0;
    size_t e = text.size();
    while (b < e && isAssignmentBlank(text[b])) ++b;
    while (e > b && isAssignmentBlank(text[e - 1])) --e;
    return text.substr(b, e - b);
}

bool isNameStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool isNameChar(char c) { return isNameStart(c) || (c >= '0' && c <= '9'); }

} // namespace

// ---- read handle ----

const std::string* Params::ConstEntry::lookup() const {
    const auto it = map_->entries_.find(key_);
    return it == map_->entries_.end() ? nullptr : &it->second;
}

const std::string& Params::ConstEntry::value() const {
    const std::string* v = lookup();
    return v ? *v : emptyString();
}

bool Params::ConstEntry::getString(std::string& out) const {
    const std::string* v = lookup();
    if (!v) return false;
    out = *v;
    return true;
}

bool Params::ConstEntry::getInt32(int32_t& out) const {
    const std::string* v = lookup();
    if (!v) return false;
    out = toInt32(readInteger(*v));
    return true;
}

bool Params::ConstEntry::getUInt32(uint32_t& out) const {
    const std::string* v = lookup();
    if (!v) return false;
    out = toUInt32(readInteger(*v));
    return true;
}

bool Params::ConstEntry::getUInt32Wrapped(uint32_t& out) const {
    const std::string* v = lookup();
    if (!v) return false;
    out = static_cast<uint32_t>(toUInt64(readInteger(*v)));
    return true;
}

bool Params::ConstEntry::getInt64(int64_t& out) const {
    const std::string* v = lookup();
    if (!v) return false;
    out = toInt64(readInteger(*v));
    return true;
}

bool Params::ConstEntry::getUInt64(uint64_t& out) const {
    const std::string* v = lookup();
    if (!v) return false;
    out = toUInt64(readInteger(*v));
    return true;
}

bool Params::ConstEntry::getBool(bool& out) const {
    const std::string* v = lookup();
    if (!v) return false;
    out = textToBool(*v);
    return true;
}

uint32_t Params::ConstEntry::asUInt32() const {
    uint32_t v = 0;
    getUInt32(v);
    return v;
}

uint32_t Params::ConstEntry::asUInt32Wrapped() const {
    uint32_t v = 0;
    getUInt32Wrapped(v);
    return v;
}

uint64_t Params::ConstEntry::asUInt64() const {
    uint64_t v = 0;
    getUInt64(v);
    return v;
}

bool Params::ConstEntry::asBool() const {
    bool v = false;
    getBool(v);
    return v;
}

// ---- write handle ----

Params::Entry& Params::Entry::store(std::string text) {
    wmap_->entries_[key_] = std::move(text);
    return *this;
}

Params::Entry& Params::Entry::operator=(const Entry& other) { return store(other.value()); }
Params::Entry& Params::Entry::operator=(const ConstEntry& other) { return store(other.value()); }
Params::Entry& Params::Entry::operator=(const std::string& value) { return store(value); }
Params::Entry& Params::Entry::operator=(const char* value) { return store(value ? value : ""); }
Params::Entry& Params::Entry::operator=(int value) { return store(std::to_string(value)); }
Params::Entry& Params::Entry::operator=(unsigned int value) { return store(std::to_string(value)); }
Params::Entry& Params::Entry::operator=(long value) { return store(std::to_string(value)); }
Params::Entry& Params::Entry::operator=(unsigned long value) { return store(std::to_string(value)); }
Params::Entry& Params::Entry::operator=(long long value) { return store(std::to_string(value)); }
Params::Entry& Params::Entry::operator=(unsigned long long value) {
    return store(std::to_string(value));
}
Params::Entry& Params::Entry::operator=(bool value) { return store(value ? "1" : "0"); }

// ---- map ----

const std::string& Params::find(const std::string& key) const {
    const auto it = entries_.find(key);
    return it == entries_.end() ? emptyString() : it->second;
}

bool Params::get(const char* key, std::string& out) const {
    const auto it = entries_.find(key ? std::string(key) : std::string());
    if (it == entries_.end()) return false;
    out = it->second;
    return true;
}

std::string Params::getString(const std::string& key, const std::string& def) const {
    const auto it = entries_.find(key);
    return it == entries_.end() ? def : it->second;
}

std::string Params::getString(const std::string& key, const char* def) const {
    const auto it = entries_.find(key);
    if (it != entries_.end()) return it->second;
    return def ? std::string(def) : std::string();
}

bool Params::getBool(const std::string& key, bool& out) const { return (*this)[key].getBool(out); }

bool Params::getBoolDefault(const std::string& key, bool def) const {
    bool v = def;
    (*this)[key].getBool(v);
    return v;
}

int64_t Params::getIntInRange(const std::string& key, int64_t def, int64_t minimum,
                              int64_t maximum) const {
    int64_t value = def;
    const auto it = entries_.find(key);
    if (it != entries_.end() && !it->second.empty())
        value = static_cast<int64_t>(toUInt64(readInteger(it->second)));
    if (maximum < minimum) return value;
    if (value > maximum) return maximum;
    if (value < minimum) return minimum;
    return value;
}

Params Params::getSubParams(const std::string& child) const {
    Params result;
    // A key matches only when its first dot directly follows the child's
    // name, so names that are empty or hold a dot themselves match nothing.
    if (child.empty() || child.find('.') != std::string::npos) return result;
    const std::string prefix = child + ".";
    for (auto it = entries_.lower_bound(prefix); it != entries_.end(); ++it) {
        if (it->first.compare(0, prefix.size(), prefix) != 0) break;
        result.entries_.emplace_hint(result.entries_.end(), it->first.substr(prefix.size()),
                                     it->second);
    }
    return result;
}

void Params::setSubParams(const std::string& child, const Params& source) {
    for (const auto& kv : source.entries_) entries_[child + "." + kv.first] = kv.second;
}

void Params::merge(const Params& source) {
    for (const auto& kv : source.entries_) entries_[kv.first] = kv.second;
}

bool Params::setFromAssignment(const std::string& assignment) {
    const size_t eq = assignment.find('=');
    if (eq == std::string::npos) return false;
    std::string key = trimmed(assignment.substr(0, eq));
    std::string value = trimmed(assignment.substr(eq + 1));
    if (key.empty() || value.empty()) return false;
    entries_[key] = std::move(value);
    return true;
}

std::string Params::substituteParameters(std::string text, std::vector<SubstitutionError>& errors,
                                         size_t start, size_t end) const {
    if (start == std::string::npos || start >= text.size()) return text;

    // Positions in the edited text plus `offset` give positions in the text
    // as it was given.
    ptrdiff_t offset = 0;
    auto original = [&offset](size_t index) {
        return static_cast<size_t>(static_cast<ptrdiff_t>(index) + offset);
    };
    auto scanLimit = [&]() -> size_t {
        if (end == std::string::npos) return std::string::npos;
        const ptrdiff_t limit = static_cast<ptrdiff_t>(end) - offset;
        return limit < 0 ? 0 : static_cast<size_t>(limit);
    };

    size_t pos = start;
    while (pos < text.size()) {
        const size_t dollar = text.find('$', pos);
        if (dollar == std::string::npos || dollar >= scanLimit()) break;
        const size_t i = dollar + 1;
        if (i >= text.size()) {
            errors.push_back({std::string(), original(i)});
            break;
        }

        size_t nameStart;
        size_t refEnd;
        std::string name;
        bool braced = false;
        const char c = text[i];
        if (c == '{') {
            braced = true;
            nameStart = i + 1;
            if (nameStart >= text.size()) {
                errors.push_back({std::string(), original(nameStart)});
                break;
            }
            const size_t close = text.find('}', nameStart);
            if (close == std::string::npos) {
                errors.push_back({text.substr(nameStart), original(nameStart)});
                break;
            }
            name = text.substr(nameStart, close - nameStart);
            refEnd = close + 1;
        } else if (c == '$') {
            text.replace(dollar, 2, "$");
            offset += 1;
            pos = dollar + 1;
            continue;
        } else {
            nameStart = i;
            size_t j = i;
            if (isNameStart(text[j])) {
                ++j;
                while (j < text.size() && isNameChar(text[j])) ++j;
            }
            name = text.substr(i, j - i);
            refEnd = j;
        }

        if (name.empty()) {
            errors.push_back({std::string(), original(nameStart)});
            pos = braced ? refEnd : i;
            continue;
        }
        const auto it = entries_.find(name);
        if (it == entries_.end()) {
            errors.push_back({name, original(nameStart)});
            pos = refEnd;
            continue;
        }
        const std::string& value = it->second;
        const size_t refLength = refEnd - dollar;
        text.replace(dollar, refLength, value);
        offset += static_cast<ptrdiff_t>(refLength) - static_cast<ptrdiff_t>(value.size());
        pos = dollar + value.size();
    }
    return text;
}

} // namespace ke
