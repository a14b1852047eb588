/*
 * Reads one info object straight from a piece of text held in memory, copying nothing but the
 * name. readInfoInPlace runs a cursor over the object, sorts each key into a field and lets
 * readValue store what follows it in the caller's ItemInfo. The first thing out of the ordinary,
 * such as an escape or a number with a fraction, ends the attempt with 0, and the ItemInfo may
 * then be half filled.
 */
#include "scan/scanfile/InfoObject.h"

#include <limits>

// One ItemInfo can serve object after object, so each field must go back to its default here; a
// new field left out would leak from one item into the next. Device, inode and mode become empty,
// which differs from a 0 that the text gave.
void ItemInfo::clear()
{
    hasName = false;
    name.clear();
    allocated = 0;
    device.reset();
    inode.reset();
    mode.reset();
    hardLinked = readError = excluded = notRegular = false;
}

InfoField infoFieldOf(std::string_view key)
{
    // The length picks the few keys worth comparing, so an unknown key costs at most three
    // comparisons. A new key must go under the case of its own length, or it would never match.
    switch (key.size()) {
    case 3:
        return key == "dev" ? InfoField::device : key == "ino" ? InfoField::inode : InfoField::other;
    case 4:
        return key == "name" ? InfoField::name : key == "mode" ? InfoField::mode : InfoField::other;
    case 5:
        return key == "dsize" ? InfoField::allocated
             : key == "asize" ? InfoField::apparent
             : key == "hlnkc" ? InfoField::hardLinked
                              : InfoField::other;
    case 6:
        return key == "notreg" ? InfoField::notRegular : InfoField::other;
    case 8:
        return key == "excluded" ? InfoField::excluded : InfoField::other;
    case 10:
        return key == "read_error" ? InfoField::readError : InfoField::other;
    default:
        return InfoField::other;
    }
}

namespace {

// A cursor over one piece of text that never reads past its end; every
// reading returns false where the text is not of the plain kind.
class PlainText
{
public:
    explicit PlainText(std::string_view text)
        : m_at(text.data())
        , m_end(text.data() + text.size())
    {
    }

    const char *at() const { return m_at; }

    void skipSpace()
    {
        while (m_at != m_end && (*m_at == ' ' || *m_at == '\n' || *m_at == '\r' || *m_at == '\t'))
            ++m_at;
    }
    // Takes `c` after white space.
    bool take(char c)
    {
        skipSpace();
        if (m_at == m_end || *m_at != c)
            return false;
        ++m_at;
        return true;
    }
    bool next(char c) const { return m_at != m_end && *m_at == c; }
    // A string without escapes, at most `limit` bytes long.
    bool string(std::string_view &out, std::size_t limit)
    {
        if (!take('"'))
            return false;
        const char *begin = m_at;
        while (m_at != m_end && *m_at != '"' && *m_at != '\\')
            ++m_at;
        if (m_at == m_end || *m_at != '"' || static_cast<std::size_t>(m_at - begin) > limit)
            return false;
        out = std::string_view(begin, static_cast<std::size_t>(m_at - begin));
        ++m_at;
        return true;
    }
    // Digits of an integer that cannot overflow, ended by a byte that
    // cannot continue a number.
    bool integer(std::uint64_t &out)
    {
        skipSpace();
        const char *begin = m_at;
        // Nineteen digits reach at most 9999999999999999999, below the 64-bit limit of
        // 18446744073709551615, so the loop needs no overflow check. A twentieth digit is left
        // standing and makes the test below refuse the number, even where it would have fit.
        const char *last = m_end - m_at > 19 ? m_at + 19 : m_end;
        std::uint64_t value = 0;
        while (m_at != last && *m_at >= '0' && *m_at <= '9')
            value = value * 10 + static_cast<std::uint64_t>(*m_at++ - '0');
        const std::size_t digits = static_cast<std::size_t>(m_at - begin);
        // A number touching the end of the piece is refused, since more digits may follow in the
        // next piece. "0" passes, "007" does not, and "-5" has no digit at its first byte.
        if (digits == 0 || m_at == m_end || (*m_at >= '0' && *m_at <= '9') || *m_at == '.' || *m_at == 'e'
            || *m_at == 'E' || (*begin == '0' && digits > 1))
            return false;
        out = value;
        return true;
    }
    bool boolean(bool &out)
    {
        skipSpace();
        const std::string_view left(m_at, static_cast<std::size_t>(m_end - m_at));
        // What follows the word is not looked at here: "trues" passes, and the caller then finds
        // neither a comma nor a brace.
        if (left.starts_with("true")) {
            out = true;
            m_at += 4;
            return true;
        }
        if (left.starts_with("false")) {
            out = false;
            m_at += 5;
            return true;
        }
        return false;
    }

private:
    const char *m_at;
    const char *m_end;
};

bool readValue(PlainText &text, InfoField field, ItemInfo &info)
{
    std::uint64_t number = 0;
    switch (field) {
    case InfoField::name: {
        std::string_view name;
        if (!text.string(name, mostNameBytes))
            return false;
        info.name.assign(name);
        info.hasName = true;
        return true;
    }
    case InfoField::allocated:
        if (!text.integer(number) || number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return false;
        info.allocated = static_cast<std::int64_t>(number);
        return true;
    case InfoField::apparent:
        // Checked like the allocated size but not stored, so an apparent size out of range still
        // makes the whole object be refused.
        return text.integer(number) && number <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    case InfoField::device:
        if (!text.integer(number))
            return false;
        info.device = number;
        return true;
    case InfoField::inode:
        if (!text.integer(number))
            return false;
        info.inode = number;
        return true;
    case InfoField::mode:
        if (!text.integer(number) || number > std::numeric_limits<std::uint32_t>::max())
            return false;
        info.mode = static_cast<std::uint32_t>(number);
        return true;
    case InfoField::hardLinked:
        return text.boolean(info.hardLinked);
    case InfoField::readError:
        return text.boolean(info.readError);
    case InfoField::notRegular:
        return text.boolean(info.notRegular);
    case InfoField::excluded:
        return false; // rare, and given as a string or a flag
    case InfoField::other:
        // Fields of the format not kept ("nlink", times, ids) hold integers.
        return text.integer(number);
    }
    return false;
}

} // namespace

std::size_t readInfoInPlace(std::string_view piece, ItemInfo &info)
{
    info.clear();
    PlainText text(piece);
    if (!text.take('{'))
        return 0;
    do {
        std::string_view key;
        // An empty object fails here for want of a key. A key given twice is read twice, and the
        // later value stands.
        if (!text.string(key, 64) || !text.take(':') || !readValue(text, infoFieldOf(key), info))
            return 0;
    } while (text.take(','));
    if (!text.take('}') || !info.hasName)
        return 0;
    // Counted from the start of the piece, so white space before the brace is included.
    return static_cast<std::size_t>(text.at() - piece.data());
}
