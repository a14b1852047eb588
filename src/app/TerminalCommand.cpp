/*
 * Holds what the commands without a window share: recognising and reading a source, checking a
 * count and complaining on standard error. A source is first checked against the terminal, then
 * given a kind, then read by that kind.
 */
#include "TerminalCommand.h"

#include "scan/scanfile/ScanFileReader.h"
#include "scan/walk/FolderWalk.h"

#include <QCoreApplication>

#include <cstdio>

#include <unistd.h>

bool isStandardInput(const QString &source)
{
    return source == QLatin1StringView("-");
}

std::optional<QString> standardInputRefusal(const QString &source)
{
    if (!isStandardInput(source) || !::isatty(STDIN_FILENO))
        return std::nullopt;
    return QCoreApplication::translate("TerminalCommand", "标准输入是终端：请用管道或重定向送入扫描文件");
}

// "-" is no path to look up, so it counts as a scan file without touching the disk.
LaunchPathKind commandSourceKind(const QString &source)
{
    return isStandardInput(source) ? LaunchPathKind::scanFile : launchPathKind(source);
}

ScanResult readCommandSource(const QString &source, LaunchPathKind kind)
{
    if (isStandardInput(source))
        return readScanFile(QString::fromLatin1(ScanFileSource::standardInputPath));
    // `kind` must not be `neither` here: whatever is not a scan file is walked as a folder.
    return kind == LaunchPathKind::scanFile ? readScanFile(source, {}) : scanFolder(source, {});
}

void complainOnTerminal(const QString &message)
{
    std::fprintf(stderr, "orvella: %s\n", qPrintable(message));
}

// Returns the scan, or the exit status once the complaint is printed: 2 for a source that cannot
// be used as given, 1 for one whose reading failed.
std::variant<DiskScan, int> readSourceOrComplain(const QString &source)
{
    if (const std::optional<QString> refusal = standardInputRefusal(source)) {
        complainOnTerminal(*refusal);
        return 2;
    }
    const LaunchPathKind kind = commandSourceKind(source);
    if (kind == LaunchPathKind::neither) {
        complainOnTerminal(QCoreApplication::translate("TerminalCommand", "%1 既不是文件夹也不是扫描文件").arg(source));
        return 2;
    }
    ScanResult result = readCommandSource(source, kind);
    if (const auto *failure = std::get_if<ScanFailure>(&result)) {
        const QString named = isStandardInput(source) ? QCoreApplication::translate("TerminalCommand", "标准输入")
                                                      : source;
        // Both values go into one arg() call, so a "%2" inside a path is not replaced in its turn.
        complainOnTerminal(QCoreApplication::translate("TerminalCommand", "无法读取 %1：%2")
                               .arg(named, failure->localizedDescription()));
        return 1;
    }
    return std::move(std::get<DiskScan>(result));
}

std::optional<std::int64_t> readCountOrComplain(const QString &count)
{
    // The flag is needed because a failed conversion also yields 0. "20" gives 20; "0", "-3",
    // "2.5" and a number too large for 64 bits are refused.
    bool isNumber = false;
    const qlonglong limit = count.toLongLong(&isNumber);
    if (!isNumber || limit < 1) {
        complainOnTerminal(
            QCoreApplication::translate("TerminalCommand", "--top 需要一个不小于 1 的整数，而不是“%1”").arg(count));
        return std::nullopt;
    }
    return limit;
}
