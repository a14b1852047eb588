// The trash well as a person uses it: drags carried over it and let go,
// against the model with its real services, real files in a scratch folder
// and a scratch Trash. Also the symbol images it and the other panels show.

#include "ui/common/SymbolIcon.h"
#include "ui/browser/TrashWell.h"

#include "spectrum/SharedColors.h"
#include "workspace/ModelOnDisk.h"
#include "spectrum/TrashDrag.h"

#include "support/TestPaths.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QTemporaryDir>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QPixmap>
#include <QPainter>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Pixels drawn in `colour` (any opacity), and pixels drawn at all.
struct InkCount {
    int inColour = 0;
    int visible = 0;
};

InkCount inkIn(const QImage &image, const QColor &colour)
{
    const QImage straight = image.convertToFormat(QImage::Format_ARGB32);
    InkCount count;
    for (int y = 0; y < straight.height(); ++y) {
        for (int x = 0; x < straight.width(); ++x) {
            const QColor pixel = straight.pixelColor(x, y);
            if (pixel.alpha() < 128)
                continue;
            ++count.visible;
            if (std::abs(pixel.red() - colour.red()) <= 2 && std::abs(pixel.green() - colour.green()) <= 2
                && std::abs(pixel.blue() - colour.blue()) <= 2)
                ++count.inColour;
        }
    }
    return count;
}

bool near(const QColor &a, const QColor &b, int tolerance = 3)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

// The well on the black of the list's panel, as it is shown.
QImage renderOnBlack(QWidget &well)
{
    QImage image(well.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::black);
    well.render(&image, {}, {}, QWidget::DrawChildren);
    return image;
}

// Where an item of the list or a ray of the plot starts its drags.
class DragSource : public QWidget
{
};

} // namespace

// --- The symbol images.

TEST(SymbolIcon, EveryNameThePanelsUseIsDrawnInItsTintAtAnySize)
{
    const QColor tints[] = {sageColor(), QColor(200, 30, 60)};
    std::vector<QIcon> sheet;
    for (const QString &name :
         {u"chevron.left"_s, u"chevron.right"_s, u"trash"_s, u"trash.fill"_s, u"checkmark.circle"_s, u"xmark.circle"_s,
          u"internaldrive"_s, u"house"_s, u"folder"_s, u"doc"_s}) {
        for (const QColor &tint : tints) {
            SCOPED_TRACE(name.toStdString() + " in " + tint.name().toStdString());
            const QIcon icon = symbolIcon(name, tint);
            ASSERT_FALSE(icon.isNull());
            for (const qreal ratio : {1.0, 2.0}) {
                const QPixmap pixmap = icon.pixmap(QSize(18, 18), ratio);
                EXPECT_EQ(pixmap.size(), QSize(18, 18) * ratio) << "drawn for the screen's pixels, not scaled up";
                const InkCount ink = inkIn(pixmap.toImage(), tint);
                EXPECT_GT(ink.inColour, 8 * ratio * ratio) << "at ratio " << ratio;
                EXPECT_EQ(ink.inColour, ink.visible) << "one colour only";
            }
            if (tint == sageColor())
                sheet.push_back(icon);
        }
    }
    // All of them large and small on the panel colour, to look at.
    QImage picture(QSize(64 * int(sheet.size()), 96), QImage::Format_ARGB32_Premultiplied);
    picture.fill(panelColor());
    QPainter painter(&picture);
    for (std::size_t i = 0; i < sheet.size(); ++i) {
        sheet[i].paint(&painter, QRect(int(i) * 64 + 8, 8, 48, 48));
        sheet[i].paint(&painter, QRect(int(i) * 64 + 23, 66, 18, 18));
    }
    painter.end();
    picture.save(outputPath(u"symbol-icons.png"_s));
}

// A theme that names icons it cannot show: their files are in a format no
// image reader here takes (an SVG without Qt's SVG image plugin, or a file
// that is not an image at all). Each symbol is drawn all the same.
TEST(SymbolIcon, IsDrawnWhenTheThemesPictureCannotBeRead)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString theme = folder.path() + u"/unreadable"_s;
    ASSERT_TRUE(QDir().mkpath(theme + u"/16x16/actions"_s));
    {
        QFile index(theme + u"/index.theme"_s);
        ASSERT_TRUE(index.open(QIODevice::WriteOnly));
        index.write("[Icon Theme]\nName=Unreadable\nDirectories=16x16/actions\n\n"
                    "[16x16/actions]\nSize=16\nType=Fixed\n");
    }
    for (const char *name : {"go-previous-symbolic.png", "user-trash-symbolic.png", "emblem-ok-symbolic.png"}) {
        QFile file(theme + u"/16x16/actions/"_s + QLatin1StringView(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<svg xmlns='http://www.w3.org/2000/svg'/> not a picture any reader here takes");
    }
    const QStringList searchPaths = QIcon::themeSearchPaths();
    const QString themeName = QIcon::themeName();
    const auto restore = qScopeGuard([&] {
        QIcon::setThemeSearchPaths(searchPaths);
        QIcon::setThemeName(themeName);
    });
    QIcon::setThemeSearchPaths({folder.path()});
    QIcon::setThemeName(u"unreadable"_s);
    ASSERT_TRUE(QIcon::hasThemeIcon(u"go-previous-symbolic"_s)) << "the theme names the icon";

    for (const QString &name : {u"chevron.left"_s, u"trash"_s, u"checkmark.circle"_s}) {
        SCOPED_TRACE(name.toStdString());
        const InkCount ink = inkIn(symbolIcon(name, sageColor()).pixmap(QSize(16, 16), 2.0).toImage(), sageColor());
        EXPECT_GT(ink.inColour, 16) << "a blank icon";
        EXPECT_EQ(ink.inColour, ink.visible);
    }
}

TEST(SymbolIcon, TheFilledTrashCoversMoreThanTheOutlinedOne)
{
    const auto inked = [](const QString &name) {
        return inkIn(symbolIcon(name, sageColor()).pixmap(QSize(48, 48)).toImage(), sageColor()).visible;
    };
    EXPECT_GT(inked(u"trash.fill"_s), inked(u"trash"_s) * 6 / 5);
}

TEST(SymbolIcon, AnUnknownNameGivesNoIcon)
{
    EXPECT_TRUE(symbolIcon(u"no.such.symbol"_s, sageColor()).isNull());
    EXPECT_TRUE(symbolIcon(QString(), sageColor()).isNull());
}

// --- The well.

namespace {

// A scanned scratch folder with a few real files, its Trash a scratch
// folder too, and the well on the model.
class TrashWellTest : public ModelOnDisk
{
protected:
    void SetUp() override
    {
        ModelOnDisk::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        well = std::make_unique<TrashWell>(*model);
        well->show();
    }

    void TearDown() override
    {
        well.reset();
        ModelOnDisk::TearDown();
    }

    void fillPlace() override
    {
        tree->file("place/report.pdf", 20000);
        tree->file("place/notes.txt", 1000);
    }

    // The drag the list starts for an item: its payload under our type.
    std::unique_ptr<QMimeData> dragOf(const std::string &name) const
    {
        auto data = std::make_unique<QMimeData>();
        const std::optional<QByteArray> payload = model->dragPayload(idAt(name));
        EXPECT_TRUE(payload) << name;
        data->setData(trashDragMimeType, payload.value_or(QByteArray()));
        return data;
    }

    // Drags handed to the well come from `source`, a widget of this process.
    void dragsComeFrom(const QObject *source)
    {
        well->dragOrigin = [source](const QDropEvent &) { return source; };
    }

    bool enter(const QMimeData &data)
    {
        QDragEnterEvent event(well->rect().center(), Qt::MoveAction | Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(well.get(), &event);
        return event.isAccepted() && event.dropAction() == Qt::MoveAction;
    }

    bool moveOver(const QMimeData &data)
    {
        QDragMoveEvent event(well->rect().center() + QPoint(3, 1), Qt::MoveAction | Qt::CopyAction, &data,
                             Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(well.get(), &event);
        return event.isAccepted() && event.dropAction() == Qt::MoveAction;
    }

    void leave()
    {
        QDragLeaveEvent event;
        QApplication::sendEvent(well.get(), &event);
    }

    bool drop(const QMimeData &data)
    {
        QDropEvent event(QPointF(well->rect().center()), Qt::MoveAction | Qt::CopyAction, &data, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(well.get(), &event);
        return event.isAccepted() && event.dropAction() == Qt::MoveAction;
    }

    QStringList trashed() const
    {
        return QDir(QString::fromStdString(tree->path("data/Trash/files")))
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }

    std::unique_ptr<TrashWell> well;
    DragSource source;
};

} // namespace

TEST_F(TrashWellTest, ADragOfOurOwnLightsTheWellWhileItIsOver)
{
    dragsComeFrom(&source);
    const std::unique_ptr<QMimeData> data = dragOf("report.pdf");
    EXPECT_FALSE(well->isTargeted());

    EXPECT_TRUE(enter(*data)) << "taken as a move";
    EXPECT_TRUE(well->isTargeted());
    EXPECT_TRUE(moveOver(*data));
    EXPECT_TRUE(well->isTargeted());
    leave();
    EXPECT_FALSE(well->isTargeted());

    // Coming back lights it again; leaving moved nothing.
    EXPECT_TRUE(enter(*data));
    EXPECT_TRUE(well->isTargeted());
    leave();
    EXPECT_FALSE(well->isTargeted());
    EXPECT_TRUE(trashed().isEmpty());
    EXPECT_TRUE(model->drag()) << "the drag may still be dropped";
}

TEST_F(TrashWellTest, DragsItDoesNotTakeLeaveItIdleAndMoveNothing)
{
    const auto platformOrigin = well->dragOrigin;
    const std::unique_ptr<QMimeData> ours = dragOf("report.pdf");
    QMimeData otherType;
    otherType.setData(u"text/uri-list"_s,
                      QByteArray("file://") + QByteArray::fromStdString(tree->path("place/report.pdf")));
    otherType.setText(QString::fromLatin1(ours->data(trashDragMimeType)));
    QMimeData ourTypeEmpty;
    ourTypeEmpty.setData(trashDragMimeType, QByteArray());

    struct Case {
        const char *what;
        const QMimeData *data;
        // Null: the platform's own answer, which for a drag from another
        // application is no source.
        const QObject *origin;
    };
    const Case cases[] = {
        {"our payload from another application", ours.get(), nullptr},
        {"another type from this process", &otherType, &source},
        {"our type with nothing in it", &ourTypeEmpty, &source},
    };
    for (const Case &drag : cases) {
        SCOPED_TRACE(drag.what);
        if (drag.origin)
            dragsComeFrom(drag.origin);
        else
            well->dragOrigin = platformOrigin;

        // Our type is let in as it enters, whatever it holds; an empty
        // payload is then refused as it is dropped.
        const bool oursHere = drag.data == &ourTypeEmpty;
        EXPECT_EQ(enter(*drag.data), oursHere);
        EXPECT_EQ(moveOver(*drag.data), oursHere);
        EXPECT_EQ(well->isTargeted(), oursHere);
        EXPECT_FALSE(drop(*drag.data));
        EXPECT_FALSE(well->isTargeted());
        EXPECT_FALSE(model->movingItem());
    }
    EXPECT_TRUE(model->drag()) << "the pending drag was never offered";
    EXPECT_TRUE(trashed().isEmpty());
}

TEST_F(TrashWellTest, ADropMovesTheItemOnceAndTheWellShowsTheMove)
{
    dragsComeFrom(&source);
    const std::unique_ptr<QMimeData> data = dragOf("report.pdf");
    int movesStarted = 0;
    bool targetedWhenTheMoveStarted = true;
    whenChanged(model.get(), WorkspaceModel::Change::MovingItem, well.get(), [&] {
        if (!model->movingItem())
            return;
        ++movesStarted;
        targetedWhenTheMoveStarted = well->isTargeted();
    });

    ASSERT_TRUE(enter(*data));
    ASSERT_TRUE(well->isTargeted());
    EXPECT_TRUE(drop(*data)) << "taken as a move";
    EXPECT_EQ(movesStarted, 1);
    EXPECT_FALSE(targetedWhenTheMoveStarted) << "the highlight is gone before the model answers";
    EXPECT_FALSE(well->isTargeted());
    EXPECT_TRUE(well->isMoving());

    ASSERT_TRUE(waitUntil([&] { return !model->movingItem(); }));
    ASSERT_FALSE(model->notice()) << model->notice()->message.toStdString();
    EXPECT_EQ(movesStarted, 1);
    EXPECT_EQ(trashed(), QStringList{u"report.pdf"_s});
    EXPECT_FALSE(exists(tree->path("place/report.pdf")));
    EXPECT_FALSE(well->isMoving());
}

TEST_F(TrashWellTest, WhileAMoveRunsItTakesNoDrag)
{
    dragsComeFrom(&source);
    const std::unique_ptr<QMimeData> first = dragOf("report.pdf");
    ASSERT_TRUE(enter(*first));
    ASSERT_TRUE(drop(*first));
    ASSERT_TRUE(model->movingItem());

    // The same drag again, as a second drop of it would come.
    EXPECT_FALSE(enter(*first));
    EXPECT_FALSE(well->isTargeted());
    EXPECT_FALSE(moveOver(*first));
    EXPECT_FALSE(well->isTargeted());
    EXPECT_FALSE(drop(*first));
    EXPECT_FALSE(well->isTargeted());

    ASSERT_TRUE(waitUntil([&] { return !model->movingItem(); }));
    EXPECT_EQ(trashed(), QStringList{u"report.pdf"_s});
    EXPECT_TRUE(exists(tree->path("place/notes.txt")));

    // Once the move is done it takes drags again.
    ASSERT_TRUE(waitUntil([&] { return !model->pendingSource(); }));
    const std::unique_ptr<QMimeData> second = dragOf("notes.txt");
    EXPECT_TRUE(enter(*second));
    EXPECT_TRUE(well->isTargeted());
}

TEST_F(TrashWellTest, AMoveStartedElsewhereWhileADragIsOverTakesTheHighlightAway)
{
    dragsComeFrom(&source);
    model->activateEntry(idAt("notes.txt"));
    const std::unique_ptr<QMimeData> data = dragOf("report.pdf");
    ASSERT_TRUE(enter(*data));
    ASSERT_TRUE(well->isTargeted());

    // The menu command, with the pointer still over the well.
    model->moveSelectionToTrash();
    ASSERT_TRUE(model->movingItem());
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(well->isTargeted());

    ASSERT_TRUE(waitUntil([&] { return !model->movingItem(); }));
    EXPECT_EQ(trashed(), QStringList{u"notes.txt"_s});
}

TEST_F(TrashWellTest, EveryStateHasTheSameSizeAndItsOwnLook)
{
    // In a layout that would gladly stretch it.
    QWidget panel;
    panel.resize(400, 200);
    auto *layout = new QVBoxLayout(&panel);
    layout->addWidget(well.get());
    // The fixture still owns the well.
    const auto giveBack = qScopeGuard([&] { well->setParent(nullptr); });
    panel.show();
    dragsComeFrom(&source);
    const std::unique_ptr<QMimeData> data = dragOf("report.pdf");

    const QImage idle = renderOnBlack(*well);
    EXPECT_EQ(well->size(), QSize(151, 44));
    ASSERT_TRUE(enter(*data));
    const QImage targeted = renderOnBlack(*well);
    EXPECT_EQ(well->size(), QSize(151, 44));
    ASSERT_TRUE(drop(*data));
    ASSERT_TRUE(well->isMoving());
    const QImage moving = renderOnBlack(*well);
    EXPECT_EQ(well->size(), QSize(151, 44));
    idle.save(outputPath(u"trash-well-idle.png"_s));
    targeted.save(outputPath(u"trash-well-targeted.png"_s));
    moving.save(outputPath(u"trash-well-moving.png"_s));

    // The fill, between the edge and the icon: white at 4.5 % on black while
    // idle or moving, sage at 18 % while targeted.
    const QPoint fill(2 * 8, 2 * 22);
    EXPECT_TRUE(near(idle.pixelColor(fill), QColor(11, 11, 11))) << idle.pixelColor(fill).name().toStdString();
    EXPECT_TRUE(near(moving.pixelColor(fill), QColor(11, 11, 11)));
    EXPECT_TRUE(near(targeted.pixelColor(fill), QColor(33, 38, 36))) << targeted.pixelColor(fill).name().toStdString();

    // The outline lies inside the edge: solid sage all down the left side
    // while targeted, dashed (lit and dark by turns) otherwise.
    int sageOnEdge = 0;
    int dashLit = 0;
    for (int y = 2 * 12; y < 2 * 32; ++y) {
        sageOnEdge += near(targeted.pixelColor(0, y), sageColor(), 6) ? 1 : 0;
        dashLit += idle.pixelColor(0, y).red() > 40 ? 1 : 0;
    }
    EXPECT_EQ(sageOnEdge, 2 * 20);
    EXPECT_GT(dashLit, 2 * 6);
    EXPECT_LT(dashLit, 2 * 16);

    // The three states look different, and the icon is drawn in sage.
    EXPECT_NE(idle, targeted);
    EXPECT_NE(idle, moving);
    EXPECT_NE(targeted, moving);
    const QRect iconArea(2 * 10, 2 * 8, 2 * 40, 2 * 28);
    EXPECT_GT(inkIn(idle.copy(iconArea), sageColor()).inColour, 20);
    EXPECT_GT(inkIn(targeted.copy(iconArea), sageColor()).inColour, inkIn(idle.copy(iconArea), sageColor()).inColour)
        << "the full bin shows more of its colour";

    // After the move it looks as it did before.
    ASSERT_TRUE(waitUntil([&] { return !model->movingItem(); }));
    EXPECT_EQ(renderOnBlack(*well), idle);
    EXPECT_EQ(well->size(), QSize(151, 44));
}

TEST_F(TrashWellTest, ScreenReadersMeetOneElementWithItsNameAndHint)
{
    EXPECT_EQ(well->objectName(), u"trash-drop"_s);
    QAccessibleInterface *element = QAccessible::queryAccessibleInterface(well.get());
    ASSERT_TRUE(element);
    EXPECT_EQ(element->text(QAccessible::Name), u"回收站"_s);
    EXPECT_EQ(element->text(QAccessible::Help), u"将项目拖到这里后移入系统回收站"_s);
    EXPECT_EQ(element->text(QAccessible::Description), u"将项目拖到这里后移入系统回收站"_s);
    EXPECT_EQ(element->childCount(), 0) << "its texts are not elements of their own";
    EXPECT_FALSE(element->state().busy);

    dragsComeFrom(&source);
    const std::unique_ptr<QMimeData> data = dragOf("report.pdf");
    ASSERT_TRUE(enter(*data));
    ASSERT_TRUE(drop(*data));
    EXPECT_TRUE(element->state().busy);
    ASSERT_TRUE(waitUntil([&] { return !model->movingItem(); }));
    EXPECT_FALSE(element->state().busy);
}
