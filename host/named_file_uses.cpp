#include "host/named_file_uses.h"

#include "host/named_file_open.h"
#include "host/text_utils.h"

#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace zv {

namespace {

struct Entry {
    std::string name;
    NamedFileRole role = NamedFileRole::Input;
    std::function<std::string()> describe;
    const void* pair = nullptr;
    // Why its load failed, "" when it did not; the file, when known.
    std::string loadFailure;
    bool failedFileKnown = false;
    struct stat failedFile {};
};

struct UseList {
    std::mutex mutex;
    uint64_t next = 1;
    // By id: the order the uses were listed in.
    std::map<uint64_t, Entry> entries;
};

// Never destroyed: handles of the process's own uses go at its exit, in no
// order known beside this list.
UseList& useList()
{
    static UseList* const list = new UseList;
    return *list;
}

// What tells one file from another: a regular file by its device and
// inode; a missing one by its folder's and the name in it.
struct Identity {
    bool compared = false; // a regular file, or none yet
    dev_t device = 0;
    ino_t inode = 0;
    std::string leaf; // for a missing file

    bool operator==(const Identity& other) const
    {
        return compared && other.compared && device == other.device && inode == other.inode &&
               leaf == other.leaf;
    }
};

Identity identify(const std::string& name)
{
    Identity identity;
    NamedFileTarget target;
    std::string reason;
    if (!findNamedFileTarget(name, target, reason))
        return identity;
    if (target.exists) {
        // The program's own standard stream is written through it, as "-"
        // is: nothing of it is replaced or emptied.
        if (!S_ISREG(target.status.st_mode) || target.standardStream >= 0)
            return identity;
        identity.device = target.status.st_dev;
        identity.inode = target.status.st_ino;
    } else {
        struct stat folder {};
        if (::fstat(target.folder, &folder) != 0)
            return identity;
        identity.device = folder.st_dev;
        identity.inode = folder.st_ino;
        identity.leaf = target.leaf;
    }
    identity.compared = true;
    return identity;
}

std::string refusal(const Entry& output, const Entry& other)
{
    return output.describe() + " writes '" + echoText(output.name) + "', the file that " + other.describe() +
           (other.role == NamedFileRole::Input ? " reads as '" : " writes as '") + echoText(other.name) +
           "': the run does not start and writes nothing";
}

} // namespace

NamedFileUse::NamedFileUse(const std::string& name, NamedFileRole role, std::function<std::string()> describe,
                           const void* pair)
{
    UseList& list = useList();
    Entry entry;
    entry.name = name;
    entry.role = role;
    entry.describe = std::move(describe);
    entry.pair = pair;
    std::lock_guard<std::mutex> lock(list.mutex);
    id_ = list.next++;
    list.entries.emplace(id_, std::move(entry));
}

NamedFileUse::~NamedFileUse()
{
    if (id_ == 0)
        return;
    UseList& list = useList();
    std::lock_guard<std::mutex> lock(list.mutex);
    list.entries.erase(id_);
}

NamedFileUse::NamedFileUse(NamedFileUse&& other) noexcept : id_(other.id_)
{
    other.id_ = 0;
}

NamedFileUse& NamedFileUse::operator=(NamedFileUse&& other) noexcept
{
    if (this != &other) {
        NamedFileUse gone(std::move(*this));
        id_ = other.id_;
        other.id_ = 0;
    }
    return *this;
}

void NamedFileUse::noteLoadFailure(const std::string& reason, const struct stat* file)
{
    UseList& list = useList();
    std::lock_guard<std::mutex> lock(list.mutex);
    const auto found = list.entries.find(id_);
    if (found == list.entries.end())
        return;
    Entry& entry = found->second;
    entry.loadFailure = reason;
    entry.failedFileKnown = file != nullptr;
    entry.failedFile = {};
    if (file != nullptr)
        entry.failedFile = *file;
}

void NamedFileUse::clearLoadFailure()
{
    noteLoadFailure(std::string(), nullptr);
}

std::string findFileNamedTwice()
{
    UseList& list = useList();
    std::lock_guard<std::mutex> lock(list.mutex);
    std::vector<std::pair<const Entry*, Identity>> uses;
    uses.reserve(list.entries.size());
    for (const auto& listed : list.entries)
        uses.emplace_back(&listed.second, identify(listed.second.name));
    // An input that would be lost first, then two outputs on one file.
    for (const NamedFileRole otherRole : {NamedFileRole::Input, NamedFileRole::Output}) {
        for (const auto& output : uses) {
            if (output.first->role != NamedFileRole::Output)
                continue;
            for (const auto& other : uses) {
                const Entry& entry = *other.first;
                if (&other == &output || entry.role != otherRole || !(other.second == output.second) ||
                    (entry.pair != nullptr && entry.pair == output.first->pair))
                    continue;
                return refusal(*output.first, entry);
            }
        }
    }
    return std::string();
}

std::string failedLoadOf(const std::string& name, const NamedFileTarget& target)
{
    if (!target.exists)
        return std::string();
    UseList& list = useList();
    std::lock_guard<std::mutex> lock(list.mutex);
    for (const auto& listed : list.entries) {
        const Entry& entry = listed.second;
        if (entry.loadFailure.empty())
            continue;
        if (entry.name == name || (entry.failedFileKnown && entry.failedFile.st_dev == target.status.st_dev &&
                                   entry.failedFile.st_ino == target.status.st_ino))
            return entry.loadFailure;
    }
    return std::string();
}

} // namespace zv
