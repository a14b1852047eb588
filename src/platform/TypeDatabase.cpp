/*
 * Turns a file extension into a bit set that says which standard types it conforms to. A lookup
 * first asks the glob index how the extension is matched, which decides between an immediate empty
 * answer, a cached one and a fresh query. A fresh query picks one MIME type for a made-up file
 * name, gathers its facts and runs the predicates over them. The predicates depend only on those
 * facts, while the index and the cache are shared by all callers and built on first use.
 */
#include "TypeDatabase.h"

#include "MimeGlobIndex.h"

#include <QMimeDatabase>
#include <QStringList>

#include <algorithm>
#include <initializer_list>
#include <mutex>
#include <string>
#include <unordered_map>

namespace {

using namespace Qt::StringLiterals;

// How a MIME type answers each conformance question. The database's type
// hierarchy alone can mislead (office files and Java archives inherit
// application/zip; a ringtone inherits video/mp4), hence the extra conditions.
struct MimeFacts {
    // Kept apart from the lineage because isMovie has to judge the type itself, not what it
    // derives from.
    QString name;
    QStringList lineage; // the type and all its ancestors
    QString genericIcon;

    bool is(QLatin1StringView type) const { return lineage.contains(type); }
    bool isAny(std::initializer_list<QLatin1StringView> types) const
    {
        return std::any_of(types.begin(), types.end(), [this](QLatin1StringView type) { return is(type); });
    }
    bool hasPrefix(QLatin1StringView prefix) const
    {
        return std::any_of(lineage.begin(), lineage.end(),
                           [prefix](const QString &type) { return type.startsWith(prefix); });
    }
};

bool isMovie(const MimeFacts &type)
{
    // An audio or image type that only derives from a video container is no movie.
    if (type.name.startsWith("audio/"_L1) || type.name.startsWith("image/"_L1))
        return false;
    // Searches the ancestors too, so a type outside video/ that derives from a video type counts,
    // unless the check above has ruled it out.
    return type.hasPrefix("video/"_L1);
}

bool isFont(const MimeFacts &type)
{
    return type.hasPrefix("font/"_L1) || type.hasPrefix("application/x-font-"_L1);
}

bool isScript(const MimeFacts &type)
{
    // Both ancestors are needed: a native binary lacks text/plain, and ordinary text lacks the
    // executable type. JSON is excluded by name because its lineage can pass both tests through
    // JavaScript although it is data.
    return type.is("application/x-executable"_L1) && type.is("text/plain"_L1) && !type.is("application/json"_L1);
}

bool isSourceCode(const MimeFacts &type)
{
    // Covers script types the list below does not name, such as application/x-shellscript.
    if (isScript(type))
        return true;
    // A type that derives from a listed one matches as well. Adding text/plain here would turn
    // nearly every text format into source code.
    if (type.isAny({"text/x-csrc"_L1,
                    "text/x-chdr"_L1,
                    "text/x-c++src"_L1,
                    "text/x-c++hdr"_L1,
                    "text/x-objcsrc"_L1,
                    "text/x-objc++src"_L1,
                    "text/x-csharp"_L1,
                    "text/x-java"_L1,
                    "text/x-kotlin"_L1,
                    "text/x-scala"_L1,
                    "text/x-groovy"_L1,
                    "text/rust"_L1,
                    "text/x-go"_L1,
                    "text/x-dsrc"_L1,
                    "text/x-vala"_L1,
                    "text/x-dart"_L1,
                    "text/x-python"_L1,
                    "text/x-python3"_L1,
                    "text/x-haskell"_L1,
                    "text/x-literate-haskell"_L1,
                    "text/x-ocaml"_L1,
                    "text/x-scheme"_L1,
                    "text/x-common-lisp"_L1,
                    "text/x-emacs-lisp"_L1,
                    "text/x-erlang"_L1,
                    "text/x-elixir"_L1,
                    "text/x-fortran"_L1,
                    "text/x-cobol"_L1,
                    "text/x-pascal"_L1,
                    "text/x-adasrc"_L1,
                    "text/x-verilog"_L1,
                    "text/x-vhdl"_L1,
                    "text/x-matlab"_L1,
                    "text/x-tcl"_L1,
                    "text/tcl"_L1,
                    "text/x-lua"_L1,
                    "text/x-swift"_L1,
                    "text/x-qml"_L1,
                    "text/x-cmake"_L1,
                    "text/x-makefile"_L1,
                    "text/vbscript"_L1,
                    "application/x-php"_L1,
                    "application/x-asp"_L1,
                    "application/x-m4"_L1,
                    "application/javascript"_L1,
                    "application/sql"_L1,
                    "text/x-patch"_L1}))
        return true;
    return false;
}

bool isExecutable(const MimeFacts &type)
{
    // The text/plain test keeps this disjoint from isScript, which requires that ancestor. Without
    // it, scripts would count as executables and, through isApplication, as applications.
    return type.isAny({"application/x-executable"_L1, "application/x-pie-executable"_L1, "application/x-sharedlib"_L1,
                       "application/x-ms-dos-executable"_L1, "application/x-msdownload"_L1,
                       "application/x-ms-shortcut"_L1, "application/x-mach-binary"_L1})
        && !type.is("text/plain"_L1);
}

bool isApplication(const MimeFacts &type)
{
    return isExecutable(type)
        || type.isAny({"application/x-msi"_L1, "application/vnd.debian.binary-package"_L1, "application/x-rpm"_L1,
                       "application/x-source-rpm"_L1, "application/vnd.appimage"_L1, "application/x-java-archive"_L1,
                       "application/vnd.android.package-archive"_L1, "application/vnd.flatpak"_L1,
                       "application/vnd.flatpak.ref"_L1, "application/vnd.snap"_L1, "application/x-xpinstall"_L1});
}

bool isDiskImage(const MimeFacts &type)
{
    // isArchive subtracts applications but not disk images, so a type listed here can carry both
    // bits if its icon is the package one.
    return type.isAny({"application/x-raw-disk-image"_L1, "application/x-cd-image"_L1,
                       "application/x-apple-diskimage"_L1, "application/x-qemu-disk"_L1, "application/x-vhd-disk"_L1,
                       "application/x-vhdx-disk"_L1, "application/x-vmdk-disk"_L1, "application/x-vdi-disk"_L1});
}

bool isArchive(const MimeFacts &type)
{
    // Goes by the icon because a zip ancestor would also pull in office files. Installable
    // packages can share the icon, so whatever isApplication claims is taken out.
    return type.genericIcon == "package-x-generic"_L1 && !isApplication(type);
}

bool isDatabase(const MimeFacts &type)
{
    // Names are compared as plain strings without resolving aliases, so older and newer names of
    // one format are listed side by side.
    return type.isAny({"application/vnd.sqlite3"_L1, "application/x-sqlite2"_L1, "application/x-sqlite3"_L1,
                       "application/vnd.ms-access"_L1, "application/x-msaccess"_L1});
}

// The mapping, one line per question.
std::uint32_t conformancesOf(const MimeFacts &type)
{
    // Row order is free, since the enum value picks the bit. The movie and video rows share one
    // predicate, so their bits agree.
    const std::pair<StandardType, bool> answers[] = {
        {StandardType::movie, isMovie(type)},
        {StandardType::video, isMovie(type)},
        {StandardType::image, type.hasPrefix("image/"_L1)},
        {StandardType::font, isFont(type)},
        {StandardType::audio, type.hasPrefix("audio/"_L1)},
        {StandardType::sourceCode, isSourceCode(type)},
        {StandardType::script, isScript(type)},
        {StandardType::application, isApplication(type)},
        {StandardType::executable, isExecutable(type)},
        {StandardType::diskImage, isDiskImage(type)},
        {StandardType::archive, isArchive(type)},
        {StandardType::text, type.is("text/plain"_L1)},
        {StandardType::pdf, type.is("application/pdf"_L1)},
        {StandardType::spreadsheet, type.genericIcon == "x-office-spreadsheet"_L1},
        {StandardType::presentation, type.genericIcon == "x-office-presentation"_L1},
        {StandardType::database, isDatabase(type)},
    };
    std::uint32_t bits = 0;
    // A type that answers yes only to sourceCode (5), script (6) and text (11) gives 32 + 64 +
    // 2048 = 2144. DeclaredType::conformsTo shifts the same way, so enum values must stay below
    // 32.
    for (const auto &[standard, answer] : answers) {
        if (answer)
            bits |= 1u << static_cast<unsigned>(standard);
    }
    return bits;
}

const MimeGlobIndex &globIndex()
{
    // Constructed once, even when several threads make the first call together.
    static const MimeGlobIndex index;
    return index;
}

// The database's answer for an extension, worked out from its MIME type.
std::optional<DeclaredType> askDatabase(std::string_view lowerCaseExtension)
{
    const QMimeDatabase database;
    // The database matches whole file names, so "pdf" becomes "x.pdf" and "tar.gz" becomes
    // "x.tar.gz". The size is passed because a string_view need not end in NUL.
    const QString fileName = u"x."_s
                           + QString::fromUtf8(lowerCaseExtension.data(), qsizetype(lowerCaseExtension.size()));
    const QList<QMimeType> candidates = database.mimeTypesForFileName(fileName);
    if (candidates.isEmpty())
        return std::nullopt;

    // The database ranks an office template above the font for ".otf"; a
    // font/ candidate is the better reading of such a clash.
    QMimeType chosen = candidates.first();
    // The first font/ candidate wins; without one, the database's own first choice stands.
    for (const QMimeType &candidate : candidates) {
        if (candidate.name().startsWith("font/"_L1)) {
            chosen = candidate;
            break;
        }
    }
    // The default type, application/octet-stream, says nothing about the content, so it counts as
    // undeclared.
    if (!chosen.isValid() || chosen.isDefault())
        return std::nullopt;

    MimeFacts facts{chosen.name(), chosen.allAncestors(), chosen.genericIconName()};
    // allAncestors() leaves out the type itself, and without this step is("application/pdf") would
    // fail for a PDF.
    facts.lineage.prepend(chosen.name());
    // The bits may all be zero: a declared type that fits no question still differs from nullopt.
    return DeclaredType(conformancesOf(facts));
}

// Answers for the extensions "*.ext" globs name. There are only as many as
// the database has such globs, so the cache stays small however many
// distinct extensions the disks hold; a scan's own memo can fill up with
// one-off extensions and would otherwise send these back to the database at
// every file.
class DeclaredTypeCache
{
public:
    std::optional<DeclaredType> find(std::string_view lowerCaseExtension)
    {
        // Held during the database query too, so threads asking for the same new extension query
        // it once; the others wait, even for known extensions.
        const std::lock_guard lock(m_mutex);
        const auto known = m_answers.find(lowerCaseExtension);
        if (known != m_answers.end())
            return known->second;
        std::optional<DeclaredType> answer = askDatabase(lowerCaseExtension);
        // An empty answer is stored as well, so it is not asked for again. The key is copied
        // because the caller's text may not outlive the call.
        m_answers.emplace(std::string(lowerCaseExtension), answer);
        return answer;
    }

private:
    std::mutex m_mutex;
    // The transparent hash and comparison let find() take a string_view without building a
    // std::string.
    std::unordered_map<std::string, std::optional<DeclaredType>, TransparentStringHash, std::equal_to<>> m_answers;
};

} // namespace

std::optional<DeclaredType> declaredTypeForExtension(std::string_view lowerCaseExtension)
{
    switch (globIndex().match(lowerCaseExtension)) {
    case MimeGlobIndex::Match::none:
        return std::nullopt;
    case MimeGlobIndex::Match::plainSuffix: {
        static DeclaredTypeCache cache;
        return cache.find(lowerCaseExtension);
    }
    case MimeGlobIndex::Match::otherGlob:
        // Goes uncached, since only "*.ext" globs put a bound on the number of cache entries.
        break;
    }
    return askDatabase(lowerCaseExtension);
}
