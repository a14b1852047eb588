#include "EntryMenu.h"

#include "platform/PluralCount.h"

#include "workspace/WorkspaceModel.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFile>
#include <QMimeData>
#include <QUrl>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

QAction *makeAction(QMenu &menu, const QString &text, const QString &id)
{
    QAction *action = menu.addAction(text);
    action->setObjectName(id);
    return action;
}

// Whether what the path leads to may be handed to an application: not a
// device, a socket or a pipe, which it would read from or hang on. A link is
// judged by what it points to, as the application would reach it. A path
// that leads nowhere is left to the opener to report.
bool leadsToOpenableItem(const QString &path)
{
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return true;
    return S_ISREG(status.st_mode) || S_ISDIR(status.st_mode);
}

// Enabled, or disabled with why as its tooltip; QMenu shows only a tooltip set.
void allowOrRefuse(QAction &action, const std::optional<QString> &refusal)
{
    action.setEnabled(!refusal);
    action.setToolTip(refusal.value_or(QString()));
}

} // namespace

EntryMenu::EntryMenu(WorkspaceModel &model, std::optional<EntryId> entry, QWidget *parent)
    : QMenu(parent)
    , m_model(model)
    , m_entry(entry)
    , m_revision(model.revision())
    , m_noItemReason(tr("这一项汇总了后面几页的项目，不是单个项目。翻到那些页，即可对其中的项目操作。"))
{
    setObjectName(u"entry-menu"_s);
    setToolTipsVisible(true);
    m_open = makeAction(*this, tr("打开(&O)"), u"open"_s);
    m_show = makeAction(*this, tr("在文件管理器中显示(&S)"), u"show-in-file-manager"_s);
    m_copyPath = makeAction(*this, tr("复制路径(&C)"), u"copy-path"_s);
    m_largestFiles = makeAction(*this, tr("显示其中最大的文件(&L)"), u"show-largest-files"_s);
    addSeparator();
    m_moveToTrash = makeAction(*this, tr("移到回收站(&T)"), u"move-to-trash"_s);
    if (m_entry && model.scan() && model.scan()->contains(*m_entry))
        m_path = model.scan()->entryURL(*m_entry);
    else
        m_entry.reset();
    // A marked item's menu moves all the marked ones.
    if (const std::size_t count = m_entry ? model.itemsToActOn(m_entry).size() : 0; count > 1)
        m_moveToTrash->setText(tr("将 %n 项移到回收站(&T)", nullptr, pluralCount(std::int64_t(count))));

    connect(m_open, &QAction::triggered, this, &EntryMenu::open);
    connect(m_show, &QAction::triggered, this, &EntryMenu::showInFileManager);
    connect(m_copyPath, &QAction::triggered, this, &EntryMenu::copyPath);
    connect(m_moveToTrash, &QAction::triggered, this, &EntryMenu::moveToTrash);
    connect(m_largestFiles, &QAction::triggered, this, [this] {
        if (m_entry)
            m_model.showLargestFilesIn(*m_entry);
    });

    using Change = WorkspaceModel::Change;
    connect(&m_model, &WorkspaceModel::changed, this, [this](WorkspaceModel::Changes what) {
        if (m_model.revision() != m_revision || (m_entry && m_model.isRemoved(*m_entry))) {
            close();
            return;
        }
        if (what.testAnyFlags({Change::Busy, Change::MovingItem, Change::Removed}))
            refresh();
    });
    refresh();
}

EntryMenu *EntryMenu::popUpFor(WorkspaceModel &model, std::optional<EntryId> entry, QPoint globalPos, QWidget *parent)
{
    model.selectEntry(entry);
    auto *menu = new EntryMenu(model, entry, parent);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
    return menu;
}

EntryMenu *EntryMenu::popUpFor(WorkspaceModel &model, const SpectrumBand &band, QPoint globalPos, QWidget *parent)
{
    if (!band.isGone())
        return popUpFor(model, band.entryId(), globalPos, parent);
    model.selectEntry(std::nullopt);
    auto *menu = new EntryMenu(model, std::nullopt, parent);
    menu->m_noItemReason = tr("这一项在较早的扫描之后已删除，不在磁盘上了。");
    menu->refresh();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
    return menu;
}

void EntryMenu::refresh()
{
    if (!m_entry) {
        for (QAction *action : {m_open, m_show, m_copyPath, m_moveToTrash})
            allowOrRefuse(*action, m_noItemReason);
        m_largestFiles->setVisible(false);
        return;
    }
    // A folder's files, wherever they lie below it.
    m_largestFiles->setVisible(m_model.scan()->kind(*m_entry) == EntryKind::directory);
    m_largestFiles->setEnabled(!m_model.isBusy());
    // The path of an item of a scan file is as the file records it: copying
    // it is all that makes sense, for the item is not on this computer.
    if (m_model.isReadOnly()) {
        allowOrRefuse(*m_open, tr("扫描文件中的项目不能用应用程序打开。"));
        allowOrRefuse(*m_show, tr("扫描文件中的项目不能在文件管理器中显示。"));
        allowOrRefuse(*m_copyPath, std::nullopt);
        allowOrRefuse(*m_moveToTrash, m_model.trashRefusal(*m_entry));
        return;
    }
    // Opening a device, a socket or a pipe would read from it or hang.
    const bool openable = m_model.scan()->kind(*m_entry) != EntryKind::other && leadsToOpenableItem(m_path);
    allowOrRefuse(*m_open, openable ? std::nullopt : std::optional(tr("设备、套接字和管道不能用应用程序打开。")));
    allowOrRefuse(*m_show, std::nullopt);
    allowOrRefuse(*m_copyPath, std::nullopt);
    allowOrRefuse(*m_moveToTrash, m_model.trashRefusal(*m_entry));
}

void EntryMenu::open()
{
    // A folder opens in the file manager, a file in its default application.
    // A link may have been pointed elsewhere since the menu opened.
    if (m_entry && leadsToOpenableItem(m_path))
        m_model.openEntry(*m_entry);
}

void EntryMenu::showInFileManager()
{
    if (m_entry)
        m_model.showEntryInFileManager(*m_entry);
}

void copyItemPath(const QString &path)
{
    auto *data = new QMimeData;
    data->setText(path);
    data->setUrls({QUrl::fromLocalFile(path)});
    QGuiApplication::clipboard()->setMimeData(data);
}

void EntryMenu::copyPath()
{
    copyItemPath(m_path);
}

void EntryMenu::moveToTrash()
{
    if (m_entry)
        m_model.moveEntriesToTrash(m_model.itemsToActOn(m_entry));
}
