// The folder chooser hands the folder the user confirms to the model.

#include "ui/window/FolderChooser.h"
#include "ui/window/ScanFileChooser.h"
#include "workspace/ModelTestSupport.h"

#include "support/TemporaryTree.h"

#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QPointer>
#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// What the dialog's confirm button does (QFileDialog keeps its override protected).
void confirm(QDialog *dialog)
{
    // Accept is public in QDialog and virtual, so the call through the base pointer still runs
    // QFileDialog's override, which checks the selection and emits the chosen file.
    dialog->accept();
}

} // namespace

// Checks how the dialog is set up, then that closing it frees it. The QPointer turns null when the
// dialog is destroyed, which needs the event loop to run, hence the wait after reject.
TEST(FolderChooser, AsksForOneFolderToScan)
{
    HeldModel held;
    QWidget window;
    window.show();
    QPointer<QFileDialog> dialog = showFolderChooser(*held, &window);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->windowTitle(), u"选取要扫描的文件夹"_s);
    EXPECT_EQ(dialog->labelText(QFileDialog::Accept), u"扫描"_s);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
    EXPECT_TRUE(dialog->testOption(QFileDialog::ShowDirsOnly));
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(dialog->parentWidget(), &window);
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    dialog->reject();
    ASSERT_TRUE(waitUntil([&] { return dialog.isNull(); })) << "the dialog deletes itself";
}

TEST(FolderChooser, StandsOnItsOwnWithoutAWindow)
{
    HeldModel held;
    QPointer<QFileDialog> dialog = showFolderChooser(*held);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->parentWidget(), nullptr);
    // No parent will delete this dialog, so closing it is what sets off its own deletion.
    dialog->reject();
}

TEST(FolderChooser, AConfirmedFolderIsScanned)
{
    TemporaryTree tree;
    tree.folder("Holiday Photos");
    const QString folder = QString::fromStdString(tree.path("Holiday Photos"));

    HeldModel held;
    QPointer<QFileDialog> dialog = showFolderChooser(*held);
    // The parent folder is entered first and the folder then selected in it, so the answer must be
    // the selected folder and not the directory being browsed.
    dialog->setDirectory(QString::fromStdString(tree.root()));
    dialog->selectFile(folder);
    confirm(dialog);
    // The source is pending as soon as accept returns, so no wait is needed. Its name is the last
    // part of the path, here "Holiday Photos".
    ASSERT_TRUE(held->pendingSource());
    EXPECT_EQ(*held->pendingSource(), (ScanSource{folder, u"Holiday Photos"_s, u"文件夹"_s, u"folder"_s}));
}

TEST(FolderChooser, CancellingChangesNothing)
{
    HeldModel held;
    QPointer<QFileDialog> dialog = showFolderChooser(*held);
    dialog->reject();
    EXPECT_FALSE(held->pendingSource());
}

TEST(FolderChooser, AnAnswerAfterTheModelIsGoneIsDropped)
{
    TemporaryTree tree;
    // Held by pointer so that the model can be destroyed while the dialog, which has no parent,
    // stays open.
    auto held = std::make_unique<HeldModel>();
    QPointer<QFileDialog> dialog = showFolderChooser(**held);
    // The spy shows that the dialog did deliver an answer; without it the test would also pass if
    // accept had done nothing.
    QSignalSpy selected(dialog.data(), &QFileDialog::fileSelected);
    held.reset();
    dialog->selectFile(QString::fromStdString(tree.root()));
    confirm(dialog); // must not touch the model that is gone
    EXPECT_EQ(selected.count(), 1);
}

TEST(FolderChooser, TheModelsRequestOpensItOnTheWindow)
{
    HeldModel held;
    QWidget window;
    // Connecting opens nothing by itself. The dialog appears as a child of the window during the
    // call to chooseFolder.
    connectFolderChooser(*held, &window);
    EXPECT_FALSE(window.findChild<QFileDialog *>());
    held->chooseFolder();
    QFileDialog *dialog = window.findChild<QFileDialog *>();
    ASSERT_TRUE(dialog);
    dialog->reject();
}

TEST(Choosers, StartWhereTheUserIsNotInTheWorkingDirectory)
{
    TemporaryTree tree;
    tree.folder("home");
    tree.folder("place");
    tree.folder("place/Albums");
    tree.folder("saved");
    tree.file("saved/web.json", 100);
    tree.folder("elsewhere");
    const auto pathOf = [&](const char *relative) { return QString::fromStdString(tree.path(relative)); };
    const QByteArray savedHome = qgetenv("HOME");
    qputenv("HOME", pathOf("home").toUtf8());
    const QString savedWorkingDirectory = QDir::currentPath();
    // The working directory matches none of the expected folders, so a chooser that falls back to
    // it fails each comparison below.
    QDir::setCurrent(pathOf("elsewhere"));

    const std::string placeRoot = tree.path("place");
    const auto placeScan = [placeRoot] {
        ScanMaker scan(placeRoot);
        scan.folder(0, "Albums");
        return scan.take();
    };
    using Show = QFileDialog *(*)(WorkspaceModel &, QWidget *);
    // The three choosers share one signature. Default arguments are not carried by a function
    // pointer, so the null parent has to be passed explicitly.
    const QList<std::pair<const char *, Show>> choosers{
        {"choose a folder", &showFolderChooser},
        {"open a scan file", &showScanFileChooser},
        {"export the scan", &showScanExportChooser},
    };
    const auto startsIn = [](WorkspaceModel &model, Show show) {
        QPointer<QFileDialog> dialog = show(model, nullptr);
        // The folder is copied out before reject, since closing the dialog leads to its deletion.
        const QString folder = dialog->directory().absolutePath();
        dialog->reject();
        return folder;
    };
    for (const auto &[name, show] : choosers) {
        // Nothing shown: the home folder.
        HeldModel nothingShown;
        EXPECT_EQ(startsIn(*nothingShown, show), pathOf("home")) << name;

        // A folder shown: that folder.
        HeldModel folderShown;
        folderShown.publish(makeFolderSource(pathOf("place")), placeScan);
        EXPECT_EQ(startsIn(*folderShown, show), pathOf("place")) << name;
        // The root is entry 0 and Albums, the first one added, is entry 1.
        folderShown->openFolder(1);
        EXPECT_EQ(startsIn(*folderShown, show), pathOf("place/Albums")) << name;

        // A scan file shown: the folder it is in, as its items are not here.
        HeldModel fileShown;
        fileShown->openScanFile(pathOf("saved/web.json"));
        ASSERT_TRUE(fileShown.walk.waitForCalls(1));
        // The scan records /srv/www as its root, while the file lies in "saved". The expected
        // folder therefore comes from the file's own path, not from the paths recorded in it.
        fileShown.walk.finish(0, [] { return ScanMaker("/srv/www").take(); });
        // Waits for the result to be shown and the scan to have ended, so the chooser doesn't
        // start from the earlier empty state.
        ASSERT_TRUE(waitUntil([&] { return fileShown->scan() && !fileShown->scanID(); }));
        EXPECT_EQ(startsIn(*fileShown, show), pathOf("saved")) << name;
    }

    QDir::setCurrent(savedWorkingDirectory);
    qputenv("HOME", savedHome);
}

// The chooser's list names a folder's type in the window's language, where
// Qt's own catalogue has no text for it.
TEST(FolderChooser, NamesAFoldersTypeInTheWindowsLanguage)
{
    TemporaryTree tree;
    tree.folder("Albums");
    HeldModel held;
    QWidget window;
    window.show();
    QPointer<QFileDialog> dialog = showFolderChooser(*held, &window);
    ASSERT_TRUE(dialog);
    dialog->setDirectory(QString::fromStdString(tree.root()));
    auto *files = dialog->findChild<QFileSystemModel *>();
    ASSERT_TRUE(files);
    const QString albums = QString::fromStdString(tree.path("Albums"));
    // QFileSystemModel reads folders in the background, so the path must resolve to a valid index
    // before its sibling is used.
    ASSERT_TRUE(waitUntil([&] { return files->index(albums).isValid(); }));
    // Column 2 of QFileSystemModel is the type, after name and size.
    const QModelIndex type = files->index(albums).siblingAtColumn(2);
    EXPECT_EQ(files->headerData(2, Qt::Horizontal).toString(), u"类型"_s);
    EXPECT_EQ(type.data().toString(), u"文件夹"_s);
    dialog->reject();
}
