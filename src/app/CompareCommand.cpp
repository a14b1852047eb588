/*
 * Compares two scans and prints their largest changes as tab-separated lines or as one JSON
 * document. The request is checked before anything is read; then both scans are read, compared and
 * ranked, and the whole text is built in memory before the first byte goes out. Each step that
 * fails complains on standard error and ends the run with its exit status, so a failure before the
 * writing leaves standard output empty.
 */
#include "CompareCommand.h"

#include "TerminalCommand.h"
#include "scan/compare/CompareScans.h"
#include "scan/compare/LargestChanges.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Growth, then losses, then the unknown: the order of the list.
std::vector<ChangeRow> listedRows(const LargestChanges &changes)
{
    std::vector<ChangeRow> rows = changes.growth;
    rows.insert(rows.end(), changes.losses.begin(), changes.losses.end());
    rows.insert(rows.end(), changes.unknown.begin(), changes.unknown.end());
    return rows;
}

// A missing item gives "-" and an empty one "0", so a script can tell the two apart.
QByteArray bytesText(const std::optional<std::int64_t> &bytes)
{
    return bytes ? QByteArray::number(static_cast<qint64>(*bytes)) : QByteArrayLiteral("-");
}

// Gives 4096 as "+4096", -4096 as "-4096" and 0 as plain "0": number() writes the minus itself, so
// only the plus is added here. The difference is asked for only once the unknown kind is ruled
// out.
QByteArray changeText(const ScanComparison &comparison, ChangeRow row)
{
    if (comparison.kind(row) == ChangeKind::unknown)
        return QByteArrayLiteral("?");
    const std::int64_t difference = comparison.difference(row);
    return (difference > 0 ? QByteArrayLiteral("+") : QByteArray()) + QByteArray::number(qint64(difference));
}

// An item grown from 100 to 350 bytes gives "+250", "100", "350" and its path. The path stands
// last, so a tab inside a name cannot shift the three numbers, and encodeName() writes it in the
// encoding used for file names.
QByteArray linesOf(const ScanComparison &comparison, const LargestChanges &changes)
{
    QByteArray text;
    for (const ChangeRow row : listedRows(changes)) {
        text += changeText(comparison, row) + '\t' + bytesText(comparison.oldBytes(row)) + '\t'
              + bytesText(comparison.newBytes(row)) + '\t' + QFile::encodeName(comparison.path(row)) + '\n';
    }
    return text;
}

// A missing item becomes null, not 0, which would read as an item that takes no space.
QJsonValue jsonBytes(const std::optional<std::int64_t> &bytes)
{
    return bytes ? QJsonValue(qint64(*bytes)) : QJsonValue(QJsonValue::Null);
}

QByteArray documentOf(const ScanComparison &comparison, const LargestChanges &changes)
{
    const auto itemsOf = [&](const std::vector<ChangeRow> &rows) {
        QJsonArray items;
        for (const ChangeRow row : rows) {
            QJsonObject item{
                {QStringLiteral("kind"), QLatin1StringView(changeKindWord(comparison.kind(row)))},
                {QStringLiteral("then"), jsonBytes(comparison.oldBytes(row))},
                {QStringLiteral("now"), jsonBytes(comparison.newBytes(row))},
                {QStringLiteral("path"), comparison.path(row)},
            };
            // An unknown change has no "change" key at all, so a reader has to test for the key
            // before using it.
            if (comparison.kind(row) != ChangeKind::unknown)
                item.insert(QStringLiteral("change"), qint64(comparison.difference(row)));
            items.append(item);
        }
        return items;
    };
    // Growth and losses share one array in the order of the text list; the unknown get an array of
    // their own.
    std::vector<ChangeRow> known = changes.growth;
    known.insert(known.end(), changes.losses.begin(), changes.losses.end());
    const ChangeTotals &totals = changes.totals;
    const QJsonObject document{
        {QStringLiteral("old"), comparison.oldScan().rootURL()},
        {QStringLiteral("new"), comparison.newScan().rootURL()},
        {QStringLiteral("changes"), itemsOf(known)},
        {QStringLiteral("unknown"), itemsOf(changes.unknown)},
        {QStringLiteral("totals"),
         QJsonObject{
             {QStringLiteral("grown"), qint64(totals.grownBytes)},
             {QStringLiteral("lost"), qint64(totals.lostBytes)},
             {QStringLiteral("grownItems"), qint64(totals.grownItems)},
             {QStringLiteral("lostItems"), qint64(totals.lostItems)},
             {QStringLiteral("unknownItems"), qint64(totals.unknownItems)},
         }},
    };
    return QJsonDocument(document).toJson(QJsonDocument::Indented);
}

// Why the request cannot be carried out before anything is read, or nothing.
std::optional<QString> refusalOf(const CompareRequest &request)
{
    // A refusal of the one read later would come after the other's reading.
    for (const QString &source : {request.oldSource, request.newSource}) {
        if (std::optional<QString> refusal = standardInputRefusal(source))
            return refusal;
    }
    // The first reading would use up the stream and leave nothing for the second.
    if (isStandardInput(request.oldSource) && isStandardInput(request.newSource))
        return QCoreApplication::translate("CompareCommand", "标准输入只能读取一次：请只把旧扫描或新扫描之一给作 -");
    return std::nullopt;
}

// Moves the scan out of `read`, which must hold a scan and not an exit status; what stays behind
// there is not to be used again.
std::shared_ptr<const DiskScan> shared(std::variant<DiskScan, int> &read)
{
    return std::make_shared<const DiskScan>(std::move(std::get<DiskScan>(read)));
}

} // namespace

int printComparison(const CompareRequest &request)
{
    // The count is read first, so a mistyped --top is reported without waiting for two scans.
    const std::optional<std::int64_t> limit = readCountOrComplain(request.count);
    if (!limit)
        return 2;
    if (const std::optional<QString> refusal = refusalOf(request)) {
        complainOnTerminal(*refusal);
        return 2;
    }
    std::variant<DiskScan, int> readOld = readSourceOrComplain(request.oldSource);
    // The complaint is already printed, so only the status is passed on, and the new source is
    // left unread.
    if (const int *status = std::get_if<int>(&readOld))
        return *status;
    std::variant<DiskScan, int> readNew = readSourceOrComplain(request.newSource);
    if (const int *status = std::get_if<int>(&readNew))
        return *status;
    const std::shared_ptr<const DiskScan> oldScan = shared(readOld);
    const std::shared_ptr<const DiskScan> newScan = shared(readNew);

    const CompareResult result = compareScans(oldScan, newScan, {.acceptOtherRoot = request.acceptOtherRoot});
    if (const auto *failure = std::get_if<CompareFailure>(&result)) {
        QString why = failure->localizedDescription(*oldScan, *newScan);
        // Only this failure can be lifted by an option, so only its message gets the hint.
        if (failure->kind == CompareFailure::Kind::otherRoot)
            why = QCoreApplication::translate("CompareCommand", "%1（顶层文件夹同名时，可加上 --other-root 比较）")
                      .arg(why);
        complainOnTerminal(why);
        // Scans of two places are a request to mend; too large a pair is not.
        return failure->kind == CompareFailure::Kind::tooManyEntries ? 1 : 2;
    }
    // A reference into `result`, which therefore has to live until the output is built.
    const ScanComparison &comparison = std::get<ScanComparison>(result);
    const std::optional<LargestChanges> changes = findLargestChanges(comparison, 0, *limit);
    const QByteArray output = request.json ? documentOf(comparison, *changes) : linesOf(comparison, *changes);
    // fwrite() may only fill the buffer of stdout; the flush brings a full disk to light here,
    // while it can still change the exit status. An empty list writes 0 of 0 bytes and counts as
    // success.
    if (std::fwrite(output.constData(), 1, std::size_t(output.size()), stdout) != std::size_t(output.size())
        || std::fflush(stdout) != 0) {
        // errno is read before any other call can overwrite it.
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        complainOnTerminal(QCoreApplication::translate("CompareCommand", "无法写出变化：%1").arg(why));
        return 1;
    }
    return 0;
}
