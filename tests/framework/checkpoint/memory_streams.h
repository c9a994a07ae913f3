/*
 * Keeps named streams as strings in a public map, so a test can preload contents, inspect what was
 * written and count calls. open() appends a record to a table and answers its index; read() and
 * write() use that index to reach the name and, through it, the string. The public switches are
 * consulted at call time, so a test may change them midway.
 */
#pragma once
// Checkpoint streams held in memory, with switches that make them fail the
// way real storage can.

#include "framework/checkpoint/stream_provider.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

class MemoryStreams : public cp::StreamProvider {
public:
    eslapi::CAInterface* ObtainInterface(const char*, uint32_t, uint32_t*) override { return nullptr; }

    int32_t open(const char* name, int32_t mode) override
    {
        ++opens;
        if (failOpen || (mode == 0 && streams.count(name) == 0))
            return -1;
        Handle h{name, mode, 0};
        // Mode 1 empties an existing stream or creates a new one, so later writes append from the
        // start.
        if (mode == 1)
            streams[name].clear();
        handles.push_back(h);
        return static_cast<int32_t>(handles.size() - 1);
    }

    void close(int32_t) override { ++closes; }

    int32_t read(int32_t handle, void* buffer, uint32_t count) override
    {
        ++reads;
        if (failReadAt != 0 && reads == failReadAt)
            return -1;
        Handle& h = handles.at(static_cast<size_t>(handle));
        const std::string& data = streams[h.name];
        // The smallest of request, limit and remaining bytes wins; once position equals the size,
        // n is 0 and the caller sees the end of the stream.
        size_t n = std::min<size_t>(std::min<size_t>(count, readLimit), data.size() - h.position);
        std::memcpy(buffer, data.data() + h.position, n);
        h.position += n;
        return static_cast<int32_t>(n);
    }

    int32_t write(int32_t handle, const void* buffer, uint32_t count) override
    {
        ++writes;
        // Answered before the handle lookup, so nothing is stored, though the call is counted.
        if (writeAnswer != 1)
            return writeAnswer;
        Handle& h = handles.at(static_cast<size_t>(handle));
        size_t n = std::min<size_t>(count, writeLimit);
        streams[h.name].append(static_cast<const char*>(buffer), n);
        return static_cast<int32_t>(n);
    }

    std::map<std::string, std::string> streams;
    bool failOpen = false;
    int failReadAt = 0;          // that read (1-based) answers -1
    size_t readLimit = 1u << 30; // most bytes one read hands out
    size_t writeLimit = 1u << 30;
    int32_t writeAnswer = 1;     // 1: write normally; otherwise answer this
    int opens = 0, closes = 0, reads = 0, writes = 0;

private:
    struct Handle {
        std::string name;
        int32_t mode;
        size_t position;
    };
    std::vector<Handle> handles;
};
