#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A folder tree made by a test and removed with everything in it when the
// test ends. Paths given to the methods are relative to the root and are
// plain bytes, so names that are not valid UTF-8 can be made too.
class TemporaryTree
{
public:
    // Makes an empty folder below `parent` (the system's temporary folder by default).
    explicit TemporaryTree(const std::string &parent = {});
    ~TemporaryTree();
    TemporaryTree(const TemporaryTree &) = delete;
    TemporaryTree &operator=(const TemporaryTree &) = delete;

    const std::string &root() const { return m_root; }
    std::string path(std::string_view relative) const;

    void folder(std::string_view relative, unsigned mode = 0755) const;
    // A regular file with `size` bytes of data actually written.
    void file(std::string_view relative, std::int64_t size = 0) const;
    // A file of the given length with nothing written: it occupies no blocks.
    void sparseFile(std::string_view relative, std::int64_t length) const;
    void symlink(std::string_view target, std::string_view relative) const;
    void hardLink(std::string_view existing, std::string_view relative) const;
    void fifo(std::string_view relative) const;
    void setMode(std::string_view relative, unsigned mode) const;

private:
    std::string m_root;
};
