#pragma once

#include <QByteArray>
#include <QStringList>

#include <bitset>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

// Hashes std::string keys and looks them up by std::string_view without a copy.
struct TransparentStringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};

// Which file extensions some glob of the shared-mime-info database could
// match, so that the many extensions it knows nothing about (hashes, version
// numbers, cache keys) are refused without QMimeDatabase's much slower
// lookup. The answer over-approximates: "maybe" still asks the database, so
// the types found are exactly the database's.
//
// It reads the globs2 files, the plain list QMimeDatabase itself is built
// from, rather than loading every MIME type through Qt.
class MimeGlobIndex
{
public:
    // Reads globs2 from the data folders of shared-mime-info.
    MimeGlobIndex();
    // Reads the given globs2 files; with none, every extension is a "maybe".
    explicit MimeGlobIndex(const QStringList &globFiles);

    enum class Match {
        none,        // no glob can match: the database declares nothing
        plainSuffix, // a "*.ext" glob names the extension
        otherGlob,   // only some other glob might match
    };
    // Which globs may match a file named "x." + extension.
    Match match(std::string_view lowerCaseExtension) const;
    bool mayDeclare(std::string_view lowerCaseExtension) const { return match(lowerCaseExtension) != Match::none; }

private:
    // A glob other than "*.ext", with the last characters a name can have to
    // match it, which rules most globs out before fnmatch runs.
    struct OtherGlob {
        std::string pattern;
        std::bitset<256> lastCharacters;
    };

    void add(const QByteArray &glob);

    std::unordered_set<std::string, TransparentStringHash, std::equal_to<>> m_suffixes;
    std::vector<OtherGlob> m_otherGlobs;
    bool m_unknownDatabase = false;
};
