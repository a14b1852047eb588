#pragma once

#include "scan/scanfile/ScanFileInput.h"
#include "scan/table/ScanFailure.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Reads JSON text from an ScanFileInput one value at a time, without ever
// holding more of it than the input's current piece: strings are copied out
// only when asked for, numbers are read digit by digit, and whatever is not
// wanted is skipped with a counter per nesting level. Every method that can
// meet bad text returns false and leaves the first fault, with its offset,
// in fault().
class JsonCursor
{
public:
    // A number as the text writes it: an integer when `integral`, whose
    // magnitude is `value` unless it was too large for 64 bits.
    struct Number {
        std::uint64_t value = 0;
        bool negative = false;
        bool integral = true;
        bool overflow = false;
    };

    // Called before each new piece of text is taken from the input, however
    // the text before it was used (skipped as white space, inside a value
    // skipped, or read); returning false stops the cursor there as if the
    // text had been cut short. However long a stretch the reader finds no
    // value in, this is where it hears of a stop request and can tell how
    // far it has come.
    using PieceCheck = std::function<bool()>;

    explicit JsonCursor(ScanFileInput &input, PieceCheck beforePiece = {});

    // Offset of the next byte of the text.
    std::int64_t offset() const { return m_base + (m_pos - m_begin); }
    const std::optional<ScanFileFault> &fault() const { return m_fault; }
    // Records a fault at `offset` unless there is one already; returns false.
    bool fail(ScanFileFault::Kind kind, std::int64_t offset);

    // Skips white space and returns the next byte without taking it; -1 at
    // the end of the text or after a fault.
    int peek()
    {
        while (m_pos != m_end || refill()) {
            const unsigned char c = static_cast<unsigned char>(*m_pos);
            if (c != ' ' && c != '\n' && c != '\r' && c != '\t')
                return c;
            ++m_pos;
        }
        return -1;
    }
    // Takes `c` if it comes next (after white space).
    bool take(char c)
    {
        if (peek() != static_cast<unsigned char>(c))
            return false;
        ++m_pos;
        return true;
    }
    // Takes `c`, or fails: cut short at the end of the text, malformed otherwise.
    bool expect(char c);
    // True when nothing but white space is left; a fault otherwise.
    bool expectEnd();

    // What is left of the current piece, for a reader that reads a value in
    // place; it takes what it read with advance(), inside the piece only.
    std::string_view pieceLeft() const { return {m_pos, static_cast<std::size_t>(m_end - m_pos)}; }
    void advance(std::size_t bytes) { m_pos += bytes; }

    // Reads a string into `out` (its bytes, escapes resolved, \u escapes as
    // UTF-8, lone surrogates as the bytes CESU would give, which are not
    // valid UTF-8). Only an escaped high surrogate and the escaped low one
    // right after it make a pair: bytes in the text never join an escape.
    // Longer than `limit` bytes is a fault of `tooLong`.
    bool readString(std::string &out, std::size_t limit, ScanFileFault::Kind tooLong);
    // The common case of a string, fast: one the current piece holds whole,
    // without escapes and no longer than `limit`, taken as a view into the
    // piece, valid until the cursor reads on. False, taking nothing, for
    // any other string, which readString then reads.
    bool takePlainString(std::string_view &out, std::size_t limit)
    {
        if (peek() != '"')
            return false;
        const char *begin = m_pos + 1;
        const char *stop = begin;
        while (stop != m_end && *stop != '"' && *stop != '\\')
            ++stop;
        if (stop == m_end || *stop != '"' || static_cast<std::size_t>(stop - begin) > limit)
            return false;
        out = std::string_view(begin, static_cast<std::size_t>(stop - begin));
        m_pos = stop + 1;
        return true;
    }
    bool readNumber(Number &out);
    // true, false, or null (read as false).
    bool readBoolean(bool &out);
    // Skips one value of any kind; containers nested deeper than
    // `mostSkippedDepth` are a fault.
    bool skipValue();

    static constexpr std::size_t mostSkippedDepth = 512;

private:
    bool readAnyNumber(Number &out);
    bool refill();
    bool readLiteral(const char *word);
    bool readEscape(std::string *out);
    bool skipString();
    // Fails as cut short at the end of the text, as `kind` otherwise.
    bool failHere(ScanFileFault::Kind kind);

    ScanFileInput &m_input;
    PieceCheck m_beforePiece;
    const char *m_begin = nullptr;
    const char *m_pos = nullptr;
    const char *m_end = nullptr;
    std::int64_t m_base = 0; // offset of m_begin
    std::optional<ScanFileFault> m_fault;
    std::vector<char> m_skipStack;
    // Where the string being read ends right after an escaped high surrogate;
    // an escaped low one may join it only there.
    std::size_t m_escapedHighEnd = 0;
};
