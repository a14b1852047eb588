/*
 * Walks through JSON text that arrives in pieces, so a token may be split between two of them. The
 * methods move m_pos through the current piece and call refill when it meets m_end; refill swaps
 * in the next piece and keeps m_base in step, so that offsets count from the start of the text.
 * fail records the first fault and uses up the piece, after which refill refuses and later reads
 * fail too. Pointers into a piece are good only until the next refill.
 */
#include "scan/scanfile/JsonCursor.h"

#include <cstring>

using Kind = ScanFileFault::Kind;

JsonCursor::JsonCursor(ScanFileInput &input, PieceCheck beforePiece)
    : m_input(input)
    , m_beforePiece(std::move(beforePiece))
{
}

bool JsonCursor::refill()
{
    if (m_fault)
        return false;
    if (m_beforePiece && !m_beforePiece()) {
        // The reader tells why it stopped; the fault only stops the cursor.
        return fail(Kind::cutShort, offset());
    }
    // The old piece's length goes into the base before its bounds are replaced. With pieces of 100
    // and 50 bytes the base goes 0, 100, 150, and offset() stays right across the seam.
    m_base += m_end - m_begin;
    const std::string_view piece = m_input.read();
    m_begin = m_pos = piece.data();
    m_end = piece.data() + piece.size();
    if (!piece.empty())
        return true;
    // An empty piece is the end or a failure, and the input's status tells which. A plain end
    // leaves no fault here: the method that wanted more judges whether the text may stop.
    switch (m_input.status()) {
    case ScanFileInput::Status::ok:
        break;
    case ScanFileInput::Status::corruptCompression:
        fail(Kind::corruptCompression, offset());
        break;
    case ScanFileInput::Status::systemError:
        // Reported by the reader from the input's error number; the fault
        // only stops the cursor.
        fail(Kind::cutShort, offset());
        break;
    }
    return false;
}

bool JsonCursor::fail(Kind kind, std::int64_t offset)
{
    // A later fault is often just a result of the first, such as cut short after damaged
    // compression, so it must not replace it.
    if (!m_fault)
        m_fault = ScanFileFault{kind, offset, m_input.isCompressed()};
    m_pos = m_end; // nothing more is read
    return false;
}

bool JsonCursor::failHere(Kind kind)
{
    // peek may skip white space and fetch a piece, so the offset is taken after it and points at
    // the byte that did not fit.
    const int next = peek();
    return fail(next < 0 ? Kind::cutShort : kind, offset());
}

bool JsonCursor::expect(char c)
{
    return take(c) || failHere(Kind::malformed);
}

bool JsonCursor::expectEnd()
{
    // -1 stands for the end and for a fault alike, hence the second look at m_fault.
    return peek() < 0 ? !m_fault : fail(Kind::malformed, offset());
}

// Compares byte by byte, since the word may straddle two pieces. A wrong letter is reported at the
// word's start, a missing one at the end of the text.
bool JsonCursor::readLiteral(const char *word)
{
    const std::int64_t start = offset();
    for (const char *c = word; *c; ++c) {
        if (m_pos == m_end && !refill())
            return fail(Kind::cutShort, offset());
        if (*m_pos != *c)
            return fail(Kind::malformed, start);
        ++m_pos;
    }
    return true;
}

bool JsonCursor::readBoolean(bool &out)
{
    switch (peek()) {
    case 't':
        out = true;
        return readLiteral("true");
    case 'f':
        out = false;
        return readLiteral("false");
    case 'n':
        out = false;
        return readLiteral("null");
    default:
        return failHere(Kind::malformed);
    }
}

bool JsonCursor::readNumber(Number &out)
{
    // Nearly every number of a scan file is a size or an inode: plain digits
    // that end inside the current piece, at most 19 of them so that they fit.
    const int first = peek();
    if (first >= '0' && first <= '9') {
        // Works on a copy of the position, so that giving up takes nothing and readAnyNumber
        // starts again at the first digit.
        const char *at = m_pos;
        const char *last = m_end - m_pos > 19 ? m_pos + 19 : m_end;
        std::uint64_t value = 0;
        while (at != last && *at >= '0' && *at <= '9')
            value = value * 10 + static_cast<std::uint64_t>(*at++ - '0');
        // At the end of the piece the number may go on in the next one, so it does not count as
        // ended. A twentieth digit also leads to the slower reading, as does a zero with digits
        // after it, which is refused there.
        const bool ended = at != m_end && !(*at >= '0' && *at <= '9') && *at != '.' && *at != 'e' && *at != 'E';
        if (ended && (first != '0' || at - m_pos == 1)) {
            out = Number{value, false, true, false};
            m_pos = at;
            return true;
        }
    }
    return readAnyNumber(out);
}

bool JsonCursor::readAnyNumber(Number &out)
{
    out = Number();
    const std::int64_t start = offset();
    if (peek() == '-') {
        out.negative = true;
        ++m_pos;
    }
    // Digits, then an optional fraction and exponent, read as they come.
    int digits = 0;
    bool leadingZero = false;
    enum class Part { integer, fractionStart, fraction, exponentStart, exponentSign, exponent } part = Part::integer;
    for (;;) {
        // The end of the text ends a number without a fault of its own; a fault met while fetching
        // more does not.
        if (m_pos == m_end && !refill()) {
            if (m_fault)
                return false;
            break;
        }
        const char c = *m_pos;
        if (part == Part::integer && c >= '0' && c <= '9') {
            if (leadingZero)
                return fail(Kind::malformed, start);
            leadingZero = digits == 0 && c == '0';
            ++digits;
            const auto digit = static_cast<std::uint64_t>(c - '0');
            // Tested before multiplying, as the result would wrap. With 1844674407370955161 so
            // far, a 5 gives the largest 64-bit value, while a 6 lowers the bound to
            // 1844674407370955160 and sets overflow. Further digits are still taken, but value no
            // longer holds the number.
            if (out.value > (UINT64_MAX - digit) / 10)
                out.overflow = true;
            else
                out.value = out.value * 10 + digit;
        } else if (part == Part::integer && c == '.' && digits > 0) {
            part = Part::fractionStart;
            out.integral = false;
        } else if ((part == Part::integer && digits > 0) || part == Part::fraction) {
            if (c != 'e' && c != 'E')
                break;
            part = Part::exponentStart;
            out.integral = false;
        } else if ((part == Part::fractionStart || part == Part::fraction) && c >= '0' && c <= '9') {
            part = Part::fraction;
        } else if (part == Part::exponentStart && (c == '+' || c == '-')) {
            part = Part::exponentSign;
        } else if ((part == Part::exponentStart || part == Part::exponentSign || part == Part::exponent) && c >= '0'
                   && c <= '9') {
            part = Part::exponent;
        } else {
            break;
        }
        ++m_pos;
    }
    // Stopping right after a minus, a dot, an e or the exponent's sign leaves the number
    // unfinished.
    const bool complete = (part == Part::integer && digits > 0) || part == Part::fraction || part == Part::exponent;
    if (!complete)
        return failHere(Kind::malformed);
    return true;
}

// Called with the backslash already taken. Without `out` the escape is still checked, but nothing
// is written.
bool JsonCursor::readEscape(std::string *out)
{
    const std::int64_t start = offset() - 1; // at the backslash
    if (m_pos == m_end && !refill())
        return fail(Kind::cutShort, offset());
    const char c = *m_pos++;
    char plain = 0;
    switch (c) {
    case '"':
        plain = '"';
        break;
    case '\\':
        plain = '\\';
        break;
    case '/':
        plain = '/';
        break;
    case 'b':
        plain = '\b';
        break;
    case 'f':
        plain = '\f';
        break;
    case 'n':
        plain = '\n';
        break;
    case 'r':
        plain = '\r';
        break;
    case 't':
        plain = '\t';
        break;
    case 'u':
        break;
    default:
        return fail(Kind::malformed, start);
    }
    if (c != 'u') {
        if (out)
            out->push_back(plain);
        return true;
    }
    std::uint32_t unit = 0;
    for (int i = 0; i < 4; ++i) {
        if (m_pos == m_end && !refill())
            return fail(Kind::cutShort, offset());
        const char h = *m_pos++;
        const int value = h >= '0' && h <= '9' ? h - '0'
                        : h >= 'a' && h <= 'f' ? h - 'a' + 10
                        : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                               : -1;
        if (value < 0)
            return fail(Kind::malformed, start);
        unit = unit << 4 | static_cast<std::uint32_t>(value);
    }
    if (!out)
        return true;
    // An escaped high surrogate joins the escaped low one that follows as
    // one code point; either alone is written as its own three bytes, which
    // are not valid UTF-8. The same three bytes written raw in the text are
    // no escape and join nothing: the name stays as invalid as it came.
    const bool isHigh = unit >= 0xD800 && unit <= 0xDBFF;
    // The length test shows that nothing was written since the high half: even one plain byte
    // between the two makes the sizes differ. Zero means that no high half waits, and cannot be a
    // real end, as the half itself takes three bytes.
    if (unit >= 0xDC00 && unit <= 0xDFFF && m_escapedHighEnd != 0 && out->size() == m_escapedHighEnd) {
        const auto *last = reinterpret_cast<const unsigned char *>(out->data() + out->size() - 3);
        // Undoes the three-byte encoding to get the high half back. For D83D followed by DE00 the
        // bytes ED A0 BD give 0xD83D and are removed, and 0x10000 + (0x3D << 10) + 0x200 makes
        // 0x1F600, written below as four bytes.
        const std::uint32_t high = 0xD000 | (last[1] & 0x3Fu) << 6 | (last[2] & 0x3Fu);
        out->resize(out->size() - 3);
        unit = 0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00);
    }
    if (unit < 0x80) {
        out->push_back(static_cast<char>(unit));
    } else if (unit < 0x800) {
        out->push_back(static_cast<char>(0xC0 | unit >> 6));
        out->push_back(static_cast<char>(0x80 | (unit & 0x3F)));
    } else if (unit < 0x10000) {
        out->push_back(static_cast<char>(0xE0 | unit >> 12));
        out->push_back(static_cast<char>(0x80 | (unit >> 6 & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (unit & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xF0 | unit >> 18));
        out->push_back(static_cast<char>(0x80 | (unit >> 12 & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (unit >> 6 & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (unit & 0x3F)));
    }
    m_escapedHighEnd = isHigh ? out->size() : 0;
    return true;
}

bool JsonCursor::readString(std::string &out, std::size_t limit, Kind tooLong)
{
    out.clear();
    // A mark left by an earlier string could match this one's length by chance and join an escape
    // to plain bytes.
    m_escapedHighEnd = 0;
    const std::int64_t start = offset();
    if (peek() != '"')
        return failHere(Kind::malformed);
    ++m_pos;
    for (;;) {
        if (m_pos == m_end && !refill())
            return fail(Kind::cutShort, offset());
        // Plain bytes up to the next quote or backslash in one go.
        const char *stop = m_pos;
        while (stop != m_end && *stop != '"' && *stop != '\\')
            ++stop;
        // `out` is never longer than `limit` here, so the subtraction cannot wrap. Testing before
        // the append keeps an overlong string from filling memory.
        if (static_cast<std::size_t>(stop - m_pos) > limit - out.size())
            return fail(tooLong, start);
        out.append(m_pos, stop);
        m_pos = stop;
        if (m_pos == m_end)
            continue;
        if (*m_pos++ == '"')
            return true;
        if (!readEscape(&out))
            return false;
        // An escape adds its bytes after the test above, so the length is checked again before the
        // next round subtracts it.
        if (out.size() > limit)
            return fail(tooLong, start);
    }
}

// The caller must have seen the quote with peek, as the first byte is passed over unchecked. No
// length limit applies, since nothing is kept.
bool JsonCursor::skipString()
{
    ++m_pos; // the opening quote
    for (;;) {
        if (m_pos == m_end && !refill())
            return fail(Kind::cutShort, offset());
        const char *quote = m_pos;
        while (quote != m_end && *quote != '"' && *quote != '\\')
            ++quote;
        m_pos = quote;
        if (m_pos == m_end)
            continue;
        if (*m_pos++ == '"')
            return true;
        if (!readEscape(nullptr))
            return false;
    }
}

// Keeps the open brackets on a stack of its own instead of recursing, so nesting does not use up
// the call stack. For {"a":[1,2]} it pushes the brace, passes the key, pushes the bracket, reads
// 1, takes the comma, reads 2, then closes and pops both.
bool JsonCursor::skipValue()
{
    m_skipStack.clear();
    for (;;) {
        // One value.
        switch (peek()) {
        case '{':
        case '[': {
            // Tested before the bracket is taken, so the fault's offset points at it. With 512
            // containers open even an empty one is refused.
            if (m_skipStack.size() == mostSkippedDepth)
                return fail(Kind::tooDeep, offset());
            const char open = *m_pos++;
            const char close = open == '{' ? '}' : ']';
            // An empty container is a finished value and never goes on the stack.
            if (take(close))
                break;
            m_skipStack.push_back(open);
            if (open == '{') {
                if (peek() != '"')
                    return failHere(Kind::malformed);
                if (!skipString() || !expect(':'))
                    return false;
            }
            continue;
        }
        case '"':
            if (!skipString())
                return false;
            break;
        case 't':
            if (!readLiteral("true"))
                return false;
            break;
        case 'f':
            if (!readLiteral("false"))
                return false;
            break;
        case 'n':
            if (!readLiteral("null"))
                return false;
            break;
        // What starts none of the other kinds must be a number. This also refuses [1,], where a
        // value is due after the comma.
        default: {
            Number ignored;
            if (!readNumber(ignored))
                return false;
            break;
        }
        }
        // After a value: the next one of its container, or the container's end.
        for (;;) {
            // A closed container is itself a value, so the loop goes on with the one around it
            // until a comma calls for another value or nothing is open.
            if (m_skipStack.empty())
                return true;
            const char open = m_skipStack.back();
            if (take(',')) {
                if (open == '{') {
                    if (peek() != '"')
                        return failHere(Kind::malformed);
                    if (!skipString() || !expect(':'))
                        return false;
                }
                break;
            }
            if (!expect(open == '{' ? '}' : ']'))
                return false;
            m_skipStack.pop_back();
        }
    }
}
