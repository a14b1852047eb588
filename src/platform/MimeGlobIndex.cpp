/*
 * Reduces the globs of the MIME database to two structures that answer quickly whether an
 * extension could match. The constructor reads each file line by line and add() sorts the globs:
 * plain suffixes go into a hash set, other globs that could fit the probe name into a list, the
 * rest are dropped. match() tries the set first and runs fnmatch only on listed globs whose
 * possible last characters include the extension's. Nothing changes after construction.
 */
#include "MimeGlobIndex.h"

#include <QFile>
#include <QStandardPaths>

#include <algorithm>
#include <cstring>

#include <fnmatch.h>

namespace {

using namespace Qt::StringLiterals;

bool isWildcard(char c)
{
    return c == '*' || c == '?' || c == '[' || c == ']' || c == '\\';
}

// "*.ext" with no other wildcard.
bool isPlainSuffix(const QByteArray &glob)
{
    // "*.tar.gz" passes and is later stored as "tar.gz"; "*.[ch]" fails on its bracket, and a bare
    // "*." on its length.
    return glob.startsWith("*.") && glob.size() > 2 && std::none_of(glob.begin() + 2, glob.end(), isWildcard);
}

// Lookups are made for the name "x." + extension; a glob starting with other
// literal text can never match it.
bool couldMatchProbeName(const QByteArray &glob)
{
    if (glob.isEmpty())
        return false;
    const char first = glob.front();
    // A capital X counts too because match() ignores case. "x*" is kept, "readme*" is dropped.
    return first == '*' || first == '?' || first == '[' || first == 'x' || first == 'X';
}

void allowBothCases(std::bitset<256> &set, unsigned char c)
{
    set.set(c);
    if (c >= 'a' && c <= 'z')
        set.set(c - 'a' + 'A');
    else if (c >= 'A' && c <= 'Z')
        set.set(c - 'A' + 'a');
}

// The characters a name matching `glob` can end with, in either case; every
// character when the glob's last element is a wildcard or unclear.
std::bitset<256> possibleLastCharacters(const QByteArray &glob)
{
    // The full set is the cautious answer: it costs one fnmatch call, while a character wrongly
    // left out would hide a real match.
    std::bitset<256> any;
    any.set();
    if (glob.isEmpty() || glob.endsWith('*') || glob.endsWith('?'))
        return any;
    if (!glob.endsWith(']')) {
        if (glob.size() >= 2 && glob[glob.size() - 2] == '\\')
            return any;
        std::bitset<256> set;
        allowBothCases(set, static_cast<unsigned char>(glob.back()));
        return set;
    }
    // A bracket expression: [abc], [a-z], [!…]; anything fancier counts as any.
    const qsizetype open = glob.lastIndexOf('[');
    if (open < 0)
        return any;
    // For "*.[ch]" the bracket opens at 2 and the size is 6, so the two characters from 3 on are
    // taken: "ch".
    QByteArray items = glob.mid(open + 1, glob.size() - open - 2);
    if (items.isEmpty() || items.startsWith('!') || items.startsWith('^') || items.contains('[')
        || items.contains('\\'))
        return any;
    std::bitset<256> set;
    for (qsizetype at = 0; at < items.size(); ++at) {
        const auto from = static_cast<unsigned char>(items[at]);
        // A hyphen makes a range only with a character on both sides; in "a-" it is taken
        // literally.
        if (at + 2 < items.size() && items[at + 1] == '-') {
            const auto to = static_cast<unsigned char>(items[at + 2]);
            // The counter is wider than a byte so that a range ending at 255 still ends the loop.
            for (unsigned c = from; c <= to; ++c)
                allowBothCases(set, static_cast<unsigned char>(c));
            at += 2;
        } else {
            allowBothCases(set, from);
        }
    }
    return set;
}

} // namespace

MimeGlobIndex::MimeGlobIndex()
    : MimeGlobIndex(QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, u"mime/globs2"_s))
{
}

MimeGlobIndex::MimeGlobIndex(const QStringList &globFiles)
{
    for (const QString &path : globFiles) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // weight:type:glob[:flags]
        while (!file.atEnd()) {
            const QByteArray line = file.readLine().trimmed();
            if (line.isEmpty() || line.startsWith('#'))
                continue;
            const QList<QByteArray> fields = line.split(':');
            // Weight, type and flags are ignored. A glob flagged as case-sensitive is therefore
            // matched in either case, which can only add a "maybe".
            if (fields.size() >= 3)
                add(fields[2]);
        }
    }
    m_unknownDatabase = globFiles.isEmpty();
}

void MimeGlobIndex::add(const QByteArray &glob)
{
    if (isPlainSuffix(glob))
        m_suffixes.insert(QString::fromUtf8(glob.mid(2)).toLower().toStdString());
    else if (couldMatchProbeName(glob))
        m_otherGlobs.push_back({glob.toStdString(), possibleLastCharacters(glob)});
}

MimeGlobIndex::Match MimeGlobIndex::match(std::string_view lowerCaseExtension) const
{
    // Comes before the empty check, so without a database even an empty extension is a "maybe".
    if (m_unknownDatabase)
        return Match::otherGlob;
    if (lowerCaseExtension.empty())
        return Match::none;
    if (m_suffixes.find(lowerCaseExtension) != m_suffixes.end())
        return Match::plainSuffix;

    char probe[2 + 256];
    // The limit is 258 - 3 = 255 characters, leaving room for "x." and the closing null that
    // fnmatch needs.
    if (lowerCaseExtension.size() > sizeof probe - 3)
        return Match::otherGlob; // no file name is this long; let the database say
    probe[0] = 'x';
    probe[1] = '.';
    std::memcpy(probe + 2, lowerCaseExtension.data(), lowerCaseExtension.size());
    probe[2 + lowerCaseExtension.size()] = '\0';
    const auto last = static_cast<unsigned char>(lowerCaseExtension.back());
    const bool matches = std::any_of(m_otherGlobs.begin(), m_otherGlobs.end(), [&](const OtherGlob &glob) {
        return glob.lastCharacters.test(last) && ::fnmatch(glob.pattern.c_str(), probe, FNM_CASEFOLD) == 0;
    });
    return matches ? Match::otherGlob : Match::none;
}
