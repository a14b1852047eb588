#pragma once

#include "scan/table/EntryKind.h"
#include "scan/table/FileSpectrum.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The answers of the type database for extensions the fixed tables do not
// list, remembered for the rest of one scan. It stops growing at 1024
// extensions. Also holds the scratch buffers of classification, so that
// classifying never allocates once they have grown. One per walk; not shared.
class ExtensionMemo
{
public:
    static constexpr std::size_t capacity = 1024;

    ExtensionMemo();

    std::optional<FileSpectrum> find(std::string_view lowerCaseExtension) const;
    // Stores an answer while the memo holds fewer than `capacity` extensions.
    void remember(std::string_view lowerCaseExtension, FileSpectrum spectrum);
    std::size_t size() const { return m_count; }

    // Buffers for classifyEntry.
    std::string lowerCaseScratch;

private:
    struct Slot {
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
        FileSpectrum spectrum = FileSpectrum::unknown;
        bool used = false;
    };
    std::vector<Slot> m_slots; // twice the capacity, so probing stays short
    std::string m_keys;
    std::size_t m_count = 0;
};

// The class of an item from its name (UTF-8) and kind.
FileSpectrum classifyEntry(std::string_view name, EntryKind kind, ExtensionMemo &memo);

// The class the platform type database gives a lower-case file extension;
// unknown when it does not declare one.
FileSpectrum classifyByTypeDatabase(std::string_view lowerCaseExtension);

// Unicode's default lower-case mapping, independent of the user's locale.
// Returns the name itself when it has nothing to lower, else the mapping in storage.
std::string_view lowerCased(std::string_view utf8, std::string &storage);

// Position of the last full stop that stands as a character of its own (a
// full stop followed by a combining mark is part of another character), or npos.
std::size_t lastFullStop(std::string_view utf8);
