// Scan files: opening one as a read-only scan, and exporting the shown scan.

#include "ModelTestSupport.h"

#include "scan/scanfile/ScanFileReader.h"
#include "workspace/EntryLookup.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

using namespace Qt::StringLiterals;

namespace {

// The tests look entries up under this path, and `placeScan` names no root of its own, so this has
// to stay equal to the root `ScanMaker` uses by default.
const ScanSource place = makeFolderSource(u"/data/root"_s);
// Tests that open this path end the reading by hand through `held.walk`, so no such file has to
// exist.
const QString filePath = u"/home/ops/scans/web-01.json.gz"_s;

// What a scan file of a web server holds: /srv/www ─ a.log, site ─ index.html.
DiskScan webScan()
{
    // The root differs from the folder of `filePath`, so a test can tell the paths recorded in a
    // scan from the place of the scan file.
    ScanMaker scan("/srv/www");
    scan.file(0, "a.log", 70000, FileSpectrum::document);
    const EntryId site = scan.folder(0, "site");
    scan.file(site, "index.html", 3000, FileSpectrum::document);
    return scan.take();
}

// root ─ keep.txt (5000), old ─ dump.bin (40000), big.mov (90000)
DiskScan placeScan()
{
    ScanMaker scan;
    scan.file(0, "keep.txt", 5000, FileSpectrum::document);
    const EntryId old = scan.folder(0, "old");
    scan.file(old, "dump.bin", 40000);
    scan.file(0, "big.mov", 90000, FileSpectrum::video);
    return scan.take();
}

// Needs a model that shows a scan, since `scan()` is dereferenced. A missing path fails the test
// but still returns -1, which is no entry's id; a fatal ASSERT can't be used in a function that
// returns a value.
EntryId idAt(const WorkspaceModel &model, const QString &path)
{
    const std::optional<EntryId> id = findEntry(path, *model.scan());
    EXPECT_TRUE(id) << "no entry at " << path.toStdString();
    return id.value_or(-1);
}

// Opens the scan file at `path` and lets the held reading end with `scan`.
void openScanFile(HeldModel &held, const QString &path, ScanRecipe scan)
{
    // Calls are numbered from 0, so the count before opening is the index of the call about to
    // come. After one `publish` it is 1: the helper waits for 2 calls and finishes call 1.
    const int call = held.walk.count();
    held->openScanFile(path);
    ASSERT_TRUE(held.walk.waitForCalls(call + 1));
    held.walk.finish(call, std::move(scan));
    ASSERT_TRUE(waitUntil([&] { return !held->scanID(); })) << "the scan file was never published";
}

} // namespace

TEST(ScanFile, OpeningOneReadsItLikeAWalkAndShowsItUnderItsFileName)
{
    HeldModel held;
    held->openScanFile(filePath);
    ASSERT_TRUE(held.walk.waitForCalls(1));
    EXPECT_EQ(held.walk.location(0), filePath);
    // The progress panel and its cancel work as for a walk.
    EXPECT_TRUE(held.walk.hasProgressHandler(0));
    // The reading is still held here, so the model must be busy and the source still pending;
    // `source()` takes it over once the scan is published.
    EXPECT_TRUE(held->isBusy());
    const ScanSource expected{filePath, u"web-01.json.gz"_s, u"扫描文件"_s, u"doc"_s, ScanSourceKind::scanFile};
    EXPECT_EQ(held->pendingSource(), expected);
    held.walk.report(0, {12, 0, 0.4, false, std::nullopt});
    ASSERT_TRUE(waitUntil([&] { return held->progress().items == 12; }));

    held.walk.finish(0, webScan);
    ASSERT_TRUE(waitUntil([&] { return held->source().has_value(); }));
    EXPECT_EQ(held->source(), expected);
    EXPECT_TRUE(held->isReadOnly());
    EXPECT_FALSE(held->isBusy());
    // The entries keep the paths the file records.
    EXPECT_EQ(held->scan()->entryURL(idAt(*held, u"/srv/www/site/index.html"_s)), u"/srv/www/site/index.html"_s);
    EXPECT_EQ(held->adjustedBytes(0), held->scan()->bytes(0));

    // A relative path is taken against the working folder, like a folder's.
    held->openScanFile(u"scans/../db.json"_s);
    // `scans/..` cancels out, leaving `db.json` to be resolved against the working folder.
    ASSERT_TRUE(held.walk.waitForCalls(2));
    EXPECT_EQ(held.walk.location(1), standardizedLocation(u"db.json"_s));
    // This second reading is left unfinished. Cancelling it must keep the first scan file on show.
    held->cancelScan();
    EXPECT_EQ(held->source(), expected);
}

TEST(ScanFile, NothingOfItMayGoToTheTrashAndEachRefusalSaysWhy)
{
    HeldModel held;
    // A drag begun on a scan of this computer cannot be dropped once a scan
    // file is shown.
    held.publish(place, placeScan);
    // Has to be taken while the folder scan is shown, because a read-only scan gives out no
    // payload.
    const std::optional<QByteArray> earlier = held->dragPayload(idAt(*held, u"/data/root/keep.txt"_s));
    ASSERT_TRUE(earlier);
    openScanFile(held, filePath, webScan);

    const QString refusal = u"扫描文件中的项目不能移到回收站。"_s;
    EXPECT_EQ(held->readOnlyRefusal(), refusal);
    // The root, a file, a folder and a file inside that folder: the refusal must not depend on
    // kind or depth.
    for (const QString &path :
         {u"/srv/www"_s, u"/srv/www/a.log"_s, u"/srv/www/site"_s, u"/srv/www/site/index.html"_s}) {
        SCOPED_TRACE(path.toStdString());
        const EntryId id = idAt(*held, path);
        EXPECT_FALSE(held->canMoveToTrash(id));
        EXPECT_EQ(held->trashRefusal(id), refusal);
        EXPECT_FALSE(held->dragPayload(id));
        // Tries both ways to the Trash, through the selection and by id. Neither reports a result
        // here; the count of moves after the loop shows whether one got through.
        held->selectEntry(id);
        held->moveSelectionToTrash();
        held->moveEntryToTrash(id);
    }
    EXPECT_FALSE(held->acceptDrop(*earlier));
    // A candidate built by hand bypasses `dragPayload` and `canMoveToTrash`, so `beginMove` has to
    // refuse by itself.
    EXPECT_FALSE(held->beginMove(TrashCandidate{u"/srv/www/a.log"_s, u"a.log"_s, 69632, EntryKind::file, {}}));
    EXPECT_FALSE(held->movingItem());
    EXPECT_EQ(held.moves->count(), 0);

    // A scan of this computer again is as movable as ever.
    held.publish(place, placeScan);
    EXPECT_FALSE(held->isReadOnly());
    EXPECT_FALSE(held->readOnlyRefusal());
    EXPECT_TRUE(held->canMoveToTrash(idAt(*held, u"/data/root/keep.txt"_s)));
}

TEST(ScanFile, AFileAndAFolderAtTheSamePathAreNotTheSamePlace)
{
    // Both sources have the path /data/root and differ in kind, so comparing paths alone would
    // take them for one place.
    const ScanSource file = makeScanFileSource(u"/data/root"_s);
    EXPECT_FALSE(isSamePlace(file, place));
    // Paths are compared in standard form: `/data/./root/` comes down to `/data/root`.
    EXPECT_TRUE(isSamePlace(file, makeScanFileSource(u"/data/./root/"_s)));

    // Opening the file after the folder starts afresh, as another place does.
    HeldModel held;
    held.publish(place, placeScan);
    // An open folder and a query give the model something to lose. Had the file been taken for a
    // rescan of the same place, they could have been carried over.
    held->openFolder(idAt(*held, u"/data/root/old"_s));
    held->setQuery(u"dump"_s);
    openScanFile(held, u"/data/root"_s, webScan);
    EXPECT_EQ(held->folderID(), 0);
    EXPECT_TRUE(held->query().isEmpty());
    EXPECT_FALSE(held->canGoBack());
}

TEST(ScanFile, AFileThatCannotBeReadRaisesANoticeAndLeavesTheShownScan)
{
    HeldModel held;
    held.publish(place, placeScan);
    // Holding the pointer lets the later check ask for the very same scan object, not just an
    // equal one, and keeps its address from being reused meanwhile.
    const auto shown = held->scan();
    const QUuid revision = held->revision();

    held->openScanFile(u"/home/ops/broken.json"_s);
    // `publish` used up call 0, so the reading that fails is call 1.
    ASSERT_TRUE(held.walk.waitForCalls(2));
    held.walk.fail(1, ENOENT);
    ASSERT_TRUE(waitUntil([&] { return held->notice().has_value(); }));
    EXPECT_EQ(held->notice()->title, u"无法打开扫描文件“broken.json”"_s);
    EXPECT_EQ(held->notice()->message, qt_error_string(ENOENT));
    EXPECT_EQ(held->scan(), shown);
    EXPECT_EQ(held->source(), place);
    EXPECT_EQ(held->revision(), revision);
    EXPECT_FALSE(held->isReadOnly());
}

TEST(ScanFile, ExportingWaitsForAScanAndForTheModelToBeFree)
{
    HeldModel held;
    EXPECT_FALSE(held->canExportScan());
    held.publish(place, placeScan);
    EXPECT_TRUE(held->canExportScan());
    // The walk stays held, so the model remains busy until the cancel below.
    held->startScan(place);
    EXPECT_FALSE(held->canExportScan());
    held->cancelScan();
    EXPECT_TRUE(held->canExportScan());
}

TEST(ScanFile, AFailedExportRaisesANotice)
{
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    HeldModel held;
    held.publish(place, placeScan);
    // The folders `missing/folder` are not created in the temporary directory, so the export has
    // nowhere to write.
    held->exportScan(dir.filePath(u"missing/folder/root.json"_s));
    ASSERT_TRUE(waitUntil([&] { return held->notice().has_value(); }));
    EXPECT_EQ(held->notice()->title, u"无法导出扫描"_s);
    EXPECT_FALSE(held->notice()->message.isEmpty());
    EXPECT_EQ(held->source(), place);
}

// With the real reader and writer.
TEST(ScanFileOnDisk, AnExportReadsBackWithItsTotalsLessWhatWentToTheTrash)
{
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    HeldModel held;
    held.publish(place, placeScan);
    const std::int64_t before = held->scan()->bytes(0);

    // Move old/ (and dump.bin with it) to the Trash; the refresh stays held.
    const EntryId old = idAt(*held, u"/data/root/old"_s);
    // Covers the folder's own allocation as well as dump.bin, so taking it off once accounts for
    // both.
    const std::int64_t oldBytes = held->scan()->bytes(old);
    const std::optional<QByteArray> payload = held->dragPayload(old);
    ASSERT_TRUE(payload && held->acceptDrop(*payload));
    ASSERT_TRUE(held.moves->waitForCalls(1));
    held.moves->answer(0, movedTo(u"/trash/files/old"_s));
    ASSERT_TRUE(waitUntil([&] { return held->lastMove().has_value(); }));
    ASSERT_TRUE(held->isRemoved(old));

    // Each name is new in the directory, so the wait below can't be met by the file of an earlier
    // turn.
    for (const QString &name : {u"root.json"_s, u"root.json.gz"_s, u"root.json.zst"_s}) {
        SCOPED_TRACE(name.toStdString());
        const QString path = dir.filePath(name);
        held->exportScan(path);
        // The file appears whole: the writer puts it in place once written.
        ASSERT_TRUE(waitUntil([&] { return QFile::exists(path) || held->notice(); }));
        // The wait also ends on a notice, so a failed export shows its message here instead of
        // running into the time limit.
        ASSERT_FALSE(held->notice()) << held->notice()->message.toStdString();

        ScanResult readBack = readScanFile(path, {});
        const auto *scan = std::get_if<DiskScan>(&readBack);
        // `std::get` runs only if the assertion fails; on a successful read it would throw, as the
        // result then holds a `DiskScan`.
        ASSERT_TRUE(scan) << std::get<ScanFailure>(readBack).localizedDescription().toStdString();
        EXPECT_EQ(scan->bytes(0), before - oldBytes);
        EXPECT_EQ(scan->entryURL(0), u"/data/root"_s);
        EXPECT_TRUE(findEntry(u"/data/root/big.mov"_s, *scan));
        EXPECT_FALSE(findEntry(u"/data/root/old"_s, *scan));
        EXPECT_FALSE(findEntry(u"/data/root/old/dump.bin"_s, *scan));
    }
}

TEST(ScanFileOnDisk, ARealFileOpensReadOnlyAndABrokenOneRaisesANotice)
{
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString good = dir.filePath(u"web-01.json"_s);
    const QString broken = dir.filePath(u"broken.json"_s);
    {
        // The inner scope closes both files, which flushes them to disk before the model reads
        // them.
        QFile file(good);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // An array is a folder, described by its first object; a bare object is a file. `asize`
        // and `dsize` differ on purpose, to show which one is counted.
        file.write(R"([1,2,{"progname":"tool","progver":"1.0","timestamp":1700000000},
[{"name":"/srv/www","dsize":4096},
 {"name":"a.log","asize":70000,"dsize":69632},
 [{"name":"site","dsize":4096},{"name":"index.html","asize":3000,"dsize":4096}]]])");
        QFile cut(broken);
        ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
        // Ends in the middle of a name, so the JSON is incomplete.
        cut.write(R"([1,2,{"progname":"tool"},[{"name":"/srv/www","dsize":4096},{"name":"a.lo)");
    }

    // A plain model without the held walk, so the real reader runs.
    WorkspaceModel model(makeStartupSource(u"Root"_s));
    model.openScanFile(good);
    ASSERT_TRUE(waitUntil([&] { return !model.isBusy(); }));
    ASSERT_FALSE(model.notice()) << model.notice()->message.toStdString();
    EXPECT_TRUE(model.isReadOnly());
    EXPECT_EQ(model.source()->name, u"web-01.json"_s);
    // The sum of the `dsize` values: root 4096, a.log 69632, site 4096 and index.html 4096 make
    // 81920. The `asize` values 70000 and 3000 play no part.
    EXPECT_EQ(model.scan()->bytes(0), 4096 + 69632 + 4096 + 4096);
    EXPECT_FALSE(model.scan()->volume());
    const std::shared_ptr<const DiskScan> shown = model.scan();

    model.openScanFile(broken);
    ASSERT_TRUE(waitUntil([&] { return model.notice().has_value(); }));
    EXPECT_EQ(model.notice()->title, u"无法打开扫描文件“broken.json”"_s);
    EXPECT_FALSE(model.notice()->message.isEmpty());
    EXPECT_EQ(model.scan(), shown);
    EXPECT_EQ(model.source()->name, u"web-01.json"_s);
}

TEST(ScanFileOnDisk, AnExportNeverWritesOverTheShownScanFile)
{
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString shown = dir.filePath(u"web-01.json"_s);
    // Differs from the `webScan` the model is given below, so an export written over this file
    // would change its bytes.
    const QByteArray text =
        R"([1,2,{},[{"name":"/srv/www","dsize":4096},{"name":"a","dsize":4096,"ino":7,"hlnkc":true}]])";
    {
        QFile file(shown);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // Both links lead to the shown file under other names, one with another ending, so comparing
    // the target's name is not enough to recognise it.
    ASSERT_TRUE(QFile::link(shown, dir.filePath(u"link.json"_s)));
    ASSERT_TRUE(QFile::link(shown, dir.filePath(u"link.json.gz"_s)));
    HeldModel held;
    openScanFile(held, shown, webScan);

    for (const QString &target : {shown, dir.filePath(u"link.json"_s), dir.filePath(u"link.json.gz"_s)}) {
        SCOPED_TRACE(target.toStdString());
        held->exportScan(target);
        ASSERT_TRUE(waitUntil([&] { return held->notice().has_value(); }));
        EXPECT_EQ(held->notice()->title, u"无法导出扫描"_s);
        EXPECT_EQ(held->notice()->message, u"这就是所读的扫描文件，导出不会覆盖它。"_s);
        EXPECT_FALSE(held->lastExport());
        // Without this the next turn's wait would be met at once by the old notice.
        held->dismissNotice(held->notice()->id);
        QFile file(shown);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), text) << "the shown scan file was written over";
    }

    // Any other file is written, and the status line says where.
    const QString other = dir.filePath(u"copy.json"_s);
    held->exportScan(other);
    ASSERT_TRUE(waitUntil([&] { return held->lastExport().has_value() || held->notice(); }));
    ASSERT_FALSE(held->notice()) << held->notice()->message.toStdString();
    EXPECT_EQ(held->lastExport(), u"已将扫描导出到“copy.json”"_s);
    EXPECT_TRUE(QFile::exists(other));
}
