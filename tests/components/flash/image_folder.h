#pragma once
// Flash image files for tests: a private folder (removed with everything in
// it) holding plain and gzip images, read back raw or uncompressed.

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <ftw.h>
#include <iterator>
#include <string>
#include <vector>

namespace flashimages {

typedef std::vector<uint8_t> Bytes;

inline Bytes pattern(size_t size, uint8_t seed = 1)
{
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(i * 13 + seed + (i >> 10));
    return bytes;
}

// A private folder, removed with everything in it.
class Folder {
public:
    Folder()
    {
        const char* dir = std::getenv("TMPDIR");
        std::string stem = std::string(dir != nullptr && dir[0] != '\0' ? dir : "/tmp") + "/flashloader.XXXXXX";
        std::vector<char> name(stem.begin(), stem.end());
        name.push_back('\0');
        if (::mkdtemp(name.data()) != nullptr)
            path_ = name.data();
    }
    ~Folder()
    {
        if (!path_.empty())
            ::nftw(path_.c_str(), [](const char* p, const struct stat*, int, struct FTW*) { return ::remove(p); }, 8,
                   FTW_DEPTH | FTW_PHYS);
    }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

    std::string plain(const std::string& name, const Bytes& bytes) const
    {
        std::ofstream out(*this / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return *this / name;
    }
    std::string gzip(const std::string& name, const Bytes& bytes) const
    {
        gzFile file = gzopen((*this / name).c_str(), "wb");
        if (!bytes.empty())
            gzwrite(file, bytes.data(), unsigned(bytes.size()));
        gzclose(file);
        return *this / name;
    }
    Bytes raw(const std::string& name) const
    {
        std::ifstream in(*this / name, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The uncompressed bytes of a gzip file (a plain one reads unchanged).
    Bytes gunzip(const std::string& name) const
    {
        Bytes bytes;
        gzFile file = gzopen((*this / name).c_str(), "rb");
        uint8_t buffer[65536];
        for (int n; file != nullptr && (n = gzread(file, buffer, sizeof buffer)) > 0;)
            bytes.insert(bytes.end(), buffer, buffer + n);
        if (file != nullptr)
            gzclose(file);
        return bytes;
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The files directly in a folder.
inline size_t countFiles(const std::string& path)
{
    size_t n = 0;
    if (DIR* dir = ::opendir(path.c_str())) {
        while (const struct dirent* entry = ::readdir(dir))
            n += entry->d_name[0] != '.' ? 1 : 0;
        ::closedir(dir);
    }
    return n;
}

} // namespace flashimages
