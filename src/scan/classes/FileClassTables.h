#pragma once

#include "scan/table/FileSpectrum.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A fixed set of lower-case words, each mapped to one class, with hash lookup.
// Built once from its rows and only read afterwards, from any thread.
class FileClassWordTable
{
public:
    struct Row {
        FileSpectrum spectrum;
        const char *words; // separated by spaces
    };

    explicit FileClassWordTable(std::initializer_list<Row> rows);

    std::optional<FileSpectrum> find(std::string_view lowerCaseKey) const;
    std::size_t size() const { return m_keys.size(); }
    std::size_t longestKey() const { return m_longestKey; }
    std::size_t count(FileSpectrum spectrum) const;

private:
    std::vector<std::string> m_keys;
    std::vector<FileSpectrum> m_classes;
    std::vector<std::uint16_t> m_slots; // open addressing; key index + 1, 0 when empty
    std::size_t m_longestKey = 0;
};

// The fixed classification tables, built on first use.
const FileClassWordTable &extensionTable(); // file extensions
const FileClassWordTable &wholeNameTable(); // names of files without a usable extension
const FileClassWordTable &packageTable();   // folder extensions

// Hash used by the tables and the per-scan extension memo.
std::uint64_t hashKey(std::string_view key);
