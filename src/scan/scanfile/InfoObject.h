#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What one info object of a scan file says about its item.
struct ItemInfo {
    std::string name;
    bool hasName = false;
    std::int64_t allocated = 0;
    std::optional<std::uint64_t> device;
    std::optional<std::uint64_t> inode;
    std::optional<std::uint32_t> mode;
    bool hardLinked = false;
    bool readError = false;
    bool excluded = false;
    bool notRegular = false;

    void clear();
};

// The keys of an info object the reading knows.
enum class InfoField : std::uint8_t {
    name,
    allocated,
    apparent,
    device,
    inode,
    mode,
    hardLinked,
    readError,
    notRegular,
    excluded,
    other,
};
InfoField infoFieldOf(std::string_view key);

// The longest name kept: PATH_MAX, which no item's name and no path that
// can be opened exceeds. A longer one is made up, and would only fill memory.
constexpr std::size_t mostNameBytes = 4096;

// Reads the info object at the start of `text` as the writers of the format
// write nearly every one: whole inside `text`, its keys and name without
// escapes, its numbers plain integers in range, its flags true or false, and
// a name among its fields. Returns the bytes it took, or 0 for any other
// text, which the general reading then reads from the same place, faults
// and all: whatever this takes, that reading would read alike.
std::size_t readInfoInPlace(std::string_view text, ItemInfo &info);
