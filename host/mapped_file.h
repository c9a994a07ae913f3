#pragma once
// A card image file served window by window through shared memory
// mappings. The file is opened at construction (read-write, else
// read-only) and never created, grown or truncated; windows of at most
// 2 MiB are mapped on first use, at most 16 at a time, and a block pointer
// addresses the mapped view itself, so writes land in the file with no
// write-back. A block to be written gets its file blocks first, so that a
// full file system refuses it with an error instead of faulting the
// process. No operation throws: each leaves a status (0 success, 1 no image
// file, -1 failure) and, on failure, an error text.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class MappedFileLayer;

class MappedFile {
public:
    // At most this many windows stay mapped.
    static constexpr std::size_t maxWindows = 16;
    // The nominal window size of a file that large or larger.
    static constexpr uint64_t maxWindowSize = 0x200000;

    // Opens `path` and maps the window at offset 0. `name` is the owner's
    // instance name. The layer (the system's by default) must outlive the
    // object.
    MappedFile(const std::string& path, const std::string& name);
    MappedFile(const std::string& path, const std::string& name, MappedFileLayer& layer);
    // Unmaps every window and closes the file.
    ~MappedFile();

    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // Status: 0, 1 (no file) or -1. Called by the constructor.
    int32_t open();
    // Status: 0 or -1. Closes the file and the mapping; windows are not
    // touched (whoever closes unmaps them first).
    int32_t close();
    // Makes the window holding `offset` current, mapping it if need be.
    bool mapWindow(uint64_t offset);
    // Unmaps the window of that base and drops it; on failure it stays.
    bool unmapWindow(uint64_t base);
    // What a block is wanted for.
    enum class BlockUse { Read, Write };
    // The block of `length` bytes holding `offset` (its start rounded down
    // to a multiple of the length), or null and false when it cannot be
    // reached. The pointer stays valid until its window is unmapped, or
    // until the next access for a hole read where holes take room (then
    // it points at zeros outside the mapping, so that reading it allocates
    // nothing). A block for writing has room on the file system for its
    // pages, else it is refused with the system's reason ("Couldn't write
    // the block at 0x...: No space left on device").
    bool accessBlock(uint64_t offset, uint64_t length, uint8_t** out, BlockUse use = BlockUse::Read);

    static std::string toHexString(uint64_t value);
    static std::string toDecimalString(int32_t code);

    // Connected: a path is present.
    bool isConnected() const { return !path_.empty(); }
    const std::string& getPath() const { return path_; }
    const std::string& getName() const { return name_; }
    uint64_t getSize() const { return size_; }
    bool isReadOnly() const { return readOnly_; }
    int32_t getStatus() const { return status_; }
    // A message's text: a path in it is shown escaped (zv::echoText).
    const std::string& getErrorText() const { return errorText_; }
    uint64_t getWindowSize() const { return windowSize_; }
    std::size_t getWindowCount() const { return windows_.size(); }
    // The current window (all zero when there is none).
    uint64_t getWindowBase() const { return current_.base; }
    uint64_t getWindowLength() const { return current_.length; }
    uint8_t* getWindowAddress() const { return current_.address; }
    // Whether a window of that base is mapped.
    bool hasWindow(uint64_t base) const { return windows_.count(base) != 0; }

private:
    struct Window {
        uint8_t* address = nullptr;
        uint64_t base = 0;
        uint64_t length = 0;
    };
    // 64-bit FNV-1a over the key's eight bytes, lowest byte first.
    struct OffsetHash {
        std::size_t operator()(uint64_t key) const;
    };
    typedef std::unordered_map<uint64_t, Window, OffsetHash> WindowMap;

    // The eviction generator: a private sequence seeded 0 per object, so
    // that no image file reseeds the process's rand.
    uint32_t nextRandom();
    void fail(const std::string& text);
    // Room for the pages under [start, start + length) within the file.
    bool reserveBlock(uint64_t start, uint64_t length);

    MappedFileLayer& layer_;
    std::string name_;
    std::string path_;
    uint64_t size_ = 0;
    int file_ = -1;
    int m_map_desc = -1;
    Window current_;
    uint64_t windowSize_ = 0;
    uint64_t windowMask_ = 0;
    uint64_t granularity_ = 0;
    uint64_t granularityMask_ = 0;
    std::string errorText_;
    int32_t status_ = 0;
    bool readOnly_ = false;
    // Reading a hole through a view allocates (tmpfs): holes are read from
    // `zeros_` instead.
    bool holesTakeRoom_ = false;
    std::vector<uint8_t> zeros_;
    WindowMap windows_;
    uint32_t randomState_ = 0;
};
