#pragma once

#include <array>
#include <cstdint>
#include <optional>

// The eight file-type classes, in spectrum order. The raw values index every
// per-class table and every lane of FileSpectrumUsage.
enum class FileSpectrum : std::uint8_t {
    video = 0,
    image = 1,
    audio = 2,
    document = 3,
    source = 4,
    application = 5,
    archive = 6,
    unknown = 7,
};

inline constexpr int fileSpectrumCount = 8;

inline constexpr std::array<FileSpectrum, fileSpectrumCount> allFileSpectra = {
    FileSpectrum::video,  FileSpectrum::image,       FileSpectrum::audio,   FileSpectrum::document,
    FileSpectrum::source, FileSpectrum::application, FileSpectrum::archive, FileSpectrum::unknown,
};

constexpr int rawValue(FileSpectrum spectrum)
{
    return static_cast<int>(spectrum);
}

// The class with the given raw value, or nothing for a number outside 0 … 7.
constexpr std::optional<FileSpectrum> fileSpectrumFromRawValue(std::int64_t raw)
{
    if (raw < 0 || raw >= fileSpectrumCount)
        return std::nullopt;
    return static_cast<FileSpectrum>(raw);
}

// Allocated bytes per class. Lane i holds the bytes of the class with raw value i.
// Byte counts never come near the 64-bit limit for real disks, so an overflow
// means a bug: it aborts the process, in release builds too.
struct FileSpectrumUsage {
    std::array<std::int64_t, fileSpectrumCount> values{};

    static FileSpectrumUsage zero() { return {}; }
    static FileSpectrumUsage single(FileSpectrum spectrum, std::int64_t bytes);
    // A plain folder of `bytes` in all: what its children hold, plus its own
    // allocation, which no child accounts for, as unknown.
    static FileSpectrumUsage ofPlainFolder(FileSpectrumUsage children, std::int64_t bytes);

    std::int64_t operator[](FileSpectrum spectrum) const { return values[rawValue(spectrum)]; }
    std::int64_t &operator[](FileSpectrum spectrum) { return values[rawValue(spectrum)]; }

    // Sum of the eight lanes.
    std::int64_t total() const;
    // Lane-wise sum.
    FileSpectrumUsage adding(const FileSpectrumUsage &other) const;
    // Lane-wise sum into this usage.
    void add(const FileSpectrumUsage &other);
    // Lane-wise difference, each lane floored at zero.
    FileSpectrumUsage subtractingClamped(const FileSpectrumUsage &other) const;

    friend bool operator==(const FileSpectrumUsage &, const FileSpectrumUsage &) = default;
};
