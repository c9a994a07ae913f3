#pragma once
// The operating-system calls behind MappedFile, as one replaceable layer:
// file status, opening read-write or read-only, a shared mapping over the
// whole file (its own descriptor), views at page-aligned offsets, unmapping,
// closing and the last error code. The system layer makes the POSIX calls;
// a test may put a layer of its own in their place.

#include <cstdint>

class MappedFileLayer {
public:
    virtual ~MappedFileLayer() = default;

    // The alignment of view offsets (the page size).
    virtual uint64_t granularity();
    // 0 and the file's size, or -1 when its status cannot be read.
    virtual int fileStatus(const char* path, uint64_t* size);
    // An open descriptor of a regular file, or -1. Only a regular file can
    // be an image: a directory fails with EISDIR, anything else (a FIFO, a
    // device, a socket) with ENODEV, and opening one never blocks.
    virtual int openFile(const char* path, bool writable);
    // The descriptor of a mapping over the whole file of `size` bytes, or -1
    // (an empty file cannot be mapped: EINVAL).
    virtual int createMapping(int file, uint64_t size);
    // A shared view of `length` bytes at `offset`, or null.
    virtual void* mapView(int mapping, bool writable, uint64_t offset, uint64_t length);
    // 0 on success.
    virtual int unmapView(void* address, uint64_t length);
    // 0 on success.
    virtual int closeDescriptor(int descriptor);
    // The error code of the last failed call (errno).
    virtual int lastError();

    // The process's POSIX layer.
    static MappedFileLayer& system();
};
