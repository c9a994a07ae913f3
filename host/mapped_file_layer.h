#pragma once
// The operating-system calls behind MappedFile, as one replaceable layer:
// file status, opening read-write or read-only, a shared mapping over the
// whole file (its own descriptor), views at page-aligned offsets, unmapping,
// closing, room for a range about to be written, what holes cost on reading,
// and the last error code. The system layer makes the POSIX calls; a test
// may put a layer of its own in their place.
//
// Only a regular file can be an image: a folder fails with EISDIR, anything
// else (a FIFO, a device, a socket) with ENODEV. Nothing else is opened
// when the name shows it (opening a FIFO releases a writer waiting for a
// reader, opening a terminal may make it the controlling one), and the
// open descriptor is checked again, since the name may lead to another
// file by then. The name is followed as every name a user gives is
// (zv::findNamedFileTarget), for the status as for the open.

#include <cstdint>
#include <string>

class MappedFileLayer {
public:
    virtual ~MappedFileLayer() = default;

    // The alignment of view offsets (the page size).
    virtual uint64_t granularity();
    // 0 and, in `typeError`, what an open answers for the file `path`
    // names: 0 for a regular file, EISDIR, ENODEV, or the errno value of a
    // name the search refuses (another user's link in a shared folder, a
    // loop), with its words in `reason`; -1 when there is no such file.
    virtual int fileStatus(const char* path, int* typeError, std::string& reason);
    // An open descriptor of a regular file and the size its status gives,
    // or -1 with the words of the refusal in `reason` (empty when the error
    // code says it all). The open never blocks and never takes a
    // controlling terminal.
    virtual int openFile(const char* path, bool writable, uint64_t* size, std::string& reason);
    // The descriptor of a mapping over the whole file of `size` bytes, or -1
    // (an empty file cannot be mapped: EINVAL).
    virtual int createMapping(int file, uint64_t size);
    // A shared view of `length` bytes at `offset`, or null.
    virtual void* mapView(int mapping, bool writable, uint64_t offset, uint64_t length);
    // 0 on success.
    virtual int unmapView(void* address, uint64_t length);
    // 0 on success.
    virtual int closeDescriptor(int descriptor);
    // 0 once the file blocks of the range exist, so that stores through a
    // view cannot fault for want of room (zv::reserveFileRoom); -1 when the
    // file system refuses them (ENOSPC, EDQUOT...).
    virtual int reserveRoom(int file, uint64_t offset, uint64_t length);
    // Whether a read through a view of a hole allocates room for it, and so
    // faults when the file system is full (tmpfs keeps a file's pages as
    // its storage; disk file systems read holes as zeros at no cost).
    virtual bool holesTakeRoomOnRead(int file);
    // False when the range holds no data (it lies in a hole); true when it
    // does or when that cannot be told.
    virtual bool holdsData(int file, uint64_t offset, uint64_t length);
    // The error code of the last failed call (errno).
    virtual int lastError();

    // The process's POSIX layer.
    static MappedFileLayer& system();
};
