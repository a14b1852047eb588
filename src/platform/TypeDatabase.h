#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include <QString>

// The standard types a declared file type can conform to, as the classifier
// asks about them.
enum class StandardType : std::uint8_t {
    movie,
    video,
    image,
    font,
    audio,
    sourceCode,
    script,
    application,
    executable,
    diskImage,
    archive,
    text,
    pdf,
    spreadsheet,
    presentation,
    database,
};

// A file type the system's type database declares for an extension, with its
// answers to the conformance questions. Backed by the freedesktop.org
// shared-mime-info database through QMimeDatabase.
class DeclaredType
{
public:
    explicit DeclaredType(std::uint32_t conformances)
        : m_conformances(conformances)
    {
    }

    bool conformsTo(StandardType type) const { return m_conformances & (1u << static_cast<unsigned>(type)); }

private:
    std::uint32_t m_conformances;
};

// The type declared for a lower-case file extension (UTF-8, without the full
// stop), looked up by file-name glob only; the file itself is never opened.
// Nothing when the database declares no type for it. Thread-safe.
std::optional<DeclaredType> declaredTypeForExtension(std::string_view lowerCaseExtension);
