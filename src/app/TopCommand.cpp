/*
 * Turns the text of the --top options into a query, runs it over one scan and writes the matches
 * to standard output. The count, the type and the presence of a source are checked in that order
 * before the source is read, so a mistyped option never costs a folder walk. Each failing step
 * puts its message on standard error and ends with its own exit status, leaving standard output to
 * the list.
 */
#include "TopCommand.h"

#include "TerminalCommand.h"
#include "InterfaceLanguage.h"
#include "scan/search/TopFiles.h"
#include "spectrum/FileSpectrumAppearance.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTranslator>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// A type's word on the command line, by raw value, in spectrum order.
constexpr std::array<const char *, fileSpectrumCount> typeWords = {
    "video", "image", "audio", "document", "source", "application", "archive", "unknown",
};

// The type `name` stands for: its word, or its name as the window shows it
// in either language, whichever language the texts are in now.
std::optional<FileSpectrum> typeNamed(const QString &name)
{
    QTranslator english;
    const bool hasEnglish = loadEnglishTranslation(english);
    const QString wanted = name.trimmed();
    for (const FileSpectrum spectrum : allFileSpectra) {
        const char *chinese = displayNameSource(spectrum);
        QStringList names = {QLatin1StringView(typeWords[rawValue(spectrum)]), QString::fromUtf8(chinese)};
        // The Chinese name is the lookup key, so the English one is found whatever language the
        // messages use.
        if (hasEnglish)
            names.append(english.translate("FileSpectrum", chinese));
        for (const QString &candidate : names) {
            // A missing translation comes back empty; without this check a blank --type would
            // match it.
            if (!candidate.isEmpty() && wanted.compare(candidate, Qt::CaseInsensitive) == 0)
                return spectrum;
        }
    }
    return std::nullopt;
}

// Writes the list to standard output; false, with errno set, when it could not.
bool printFiles(const DiskScan &scan, const std::vector<EntryId> &ids)
{
    for (const EntryId id : ids) {
        const QByteArray path = QFile::encodeName(scan.entryURL(id));
        if (std::printf("%lld\t%s\n", static_cast<long long>(scan.bytes(id)), path.constData()) < 0)
            return false;
    }
    // Output is buffered, so a full disk may show only here, after every printf has succeeded.
    return std::fflush(stdout) == 0;
}

} // namespace

int printTopFiles(const QString &count, const std::optional<QString> &type, const QString &source)
{
    const std::optional<std::int64_t> limit = readCountOrComplain(count);
    if (!limit)
        return 2;
    TopFilesQuery query{.limit = *limit};
    if (type) {
        query.spectrum = typeNamed(*type);
        // An unset spectrum stands for every type, so an unknown name must stop here or it would
        // list everything.
        if (!query.spectrum) {
            QStringList words;
            for (const char *word : typeWords)
                words.append(QLatin1StringView(word));
            // Both values go into one arg() call, so a type given as "%2" is shown literally, not
            // replaced by the word list.
            complainOnTerminal(
                QCoreApplication::translate("TopCommand", "未知的文件类型“%1”：可用 %2，或窗口中显示的类型名称")
                    .arg(*type, words.join(QLatin1StringView(", "))));
            return 2;
        }
    }
    if (source.isEmpty()) {
        complainOnTerminal(QCoreApplication::translate("TopCommand", "--top 需要一个要读取的文件夹或扫描文件"));
        return 2;
    }

    std::variant<DiskScan, int> read = readSourceOrComplain(source);
    if (const int *status = std::get_if<int>(&read))
        return *status;
    const DiskScan &scan = std::get<DiskScan>(read);
    const std::optional<SearchMatches> found = findTopFiles(scan, query);
    if (!printFiles(scan, found->ids)) {
        // errno is read first, before the translation lookup can change it.
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        complainOnTerminal(QCoreApplication::translate("TopCommand", "无法写出列表：%1").arg(why));
        return 1;
    }
    return 0;
}
