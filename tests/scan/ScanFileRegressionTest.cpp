/*
 * Replays a folder of stored inputs through the scan file reader and compares each outcome with
 * the one announced by the file's name. The name up to its last hyphen is either reads or a key of
 * faultOfName. An input that reads is also written out and read again, which takes the writer
 * through the same unusual content.
 */
#include "scan/scanfile/ScanFileReader.h"
#include "scan/scanfile/ScanFileWriter.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <map>

// Inputs the fuzzer of the reader found (fuzz/README.md), kept so that the
// paths it reached stay covered. Each file's name says how it ends: "reads-"
// as a scan, otherwise the fault it must fail with.

using Kind = ScanFileFault::Kind;

namespace {

const std::map<QString, Kind> faultOfName = {
    {QStringLiteral("not-an-export"), Kind::notAnExport},
    {QStringLiteral("unsupported-version"), Kind::unsupportedVersion},
    {QStringLiteral("cut-short"), Kind::cutShort},
    {QStringLiteral("malformed"), Kind::malformed},
    {QStringLiteral("too-deep"), Kind::tooDeep},
    {QStringLiteral("impossible-size"), Kind::impossibleSize},
    {QStringLiteral("bad-name"), Kind::badName},
    {QStringLiteral("corrupt-compression"), Kind::corruptCompression},
    {QStringLiteral("too-many-entries"), Kind::tooManyEntries},
};

// A file that cannot be opened gives no bytes. The reader refuses empty input as notAnExport, so
// such a file fails the test unless its name announces that fault.
QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::string exported(const DiskScan &scan)
{
    std::string text;
    writeScanFile(scan, [&text](std::string_view piece) {
        text.append(piece);
        return true;
    });
    return text;
}

} // namespace

TEST(ScanFileRegressions, EveryFoundInputEndsAsItsNameSays)
{
    const QDir folder(QStringLiteral(ORVELLA_EXPORT_REGRESSIONS));
    const QStringList names = folder.entryList(QDir::Files, QDir::Name);
    // Without this check an empty or wrong folder would run the loop zero times and the test would
    // pass.
    ASSERT_GE(names.size(), 10) << "the inputs are missing from " << qPrintable(folder.path());
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray bytes = contentsOf(folder.filePath(name));
        // The outcomes contain hyphens themselves, so the last one is the separator: cut-short-3
        // gives cut-short.
        const QString outcome = name.left(name.lastIndexOf(QLatin1Char('-')));
        const ScanResult result = readScanFile(
            ScanFileSource::inMemory(std::string_view(bytes.constData(), std::size_t(bytes.size()))));
        if (outcome != QLatin1String("reads")) {
            // Comes before the call of at below, which throws for an unknown key.
            ASSERT_TRUE(faultOfName.contains(outcome)) << "no outcome named " << qPrintable(outcome);
            const auto *failure = std::get_if<ScanFailure>(&result);
            ASSERT_TRUE(failure && failure->fault) << "read, or failed without a fault";
            EXPECT_EQ(failure->fault->kind, faultOfName.at(outcome));
            continue;
        }
        // What reads writes and reads back to as many entries.
        ASSERT_TRUE(std::holds_alternative<DiskScan>(result))
            << qPrintable(std::get<ScanFailure>(result).localizedDescription());
        const DiskScan &scan = std::get<DiskScan>(result);
        const ScanResult again = readScanFile(ScanFileSource::inMemory(exported(scan)));
        ASSERT_TRUE(std::holds_alternative<DiskScan>(again));
        EXPECT_EQ(std::get<DiskScan>(again).entryCount(), scan.entryCount());
    }
}
