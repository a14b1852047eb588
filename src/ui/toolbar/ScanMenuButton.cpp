#include "ScanMenuButton.h"

#include "ui/common/PanelStyle.h"
#include "ui/common/SymbolIcon.h"
#include "ui/shared/WindowState.h"

#include "spectrum/SharedColors.h"
#include "workspace/WorkspaceModel.h"

#include <QEvent>
#include <QMenu>

using namespace PanelStyle;

namespace {

using namespace Qt::StringLiterals;

// Menu texts treat "&" as the mark of a keyboard mnemonic; names of places
// are shown exactly as they are.
QString verbatim(const QString &name)
{
    QString escaped = name;
    return escaped.replace(u'&', u"&&"_s);
}

} // namespace

ScanMenuButton::ScanMenuButton(WorkspaceModel &model, QWidget *parent)
    : QToolButton(parent)
    , m_model(model)
    , m_menu(new QMenu(this))
{
    // Items that cannot act say why.
    m_menu->setToolTipsVisible(true);
    setObjectName(u"scan-menu"_s);
    setToolTip(tr("选择要扫描的磁盘或文件夹"));
    setTextStyle(this, TextStyle::body);
    setForeground(this, inkColor());
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setPopupMode(QToolButton::InstantPopup);
    setAutoRaise(true);
    setMenu(m_menu);
    // The label keeps its full width however narrow the toolbar gets.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    setIconSize(QSize(16, 16));

    using Change = WorkspaceModel::Change;
    connect(&m_model, &WorkspaceModel::changed, this, [this](WorkspaceModel::Changes what) {
        if (what.testAnyFlags({Change::Mounted, Change::Source, Change::MovingItem}))
            refresh();
    });
    refresh();
}

void ScanMenuButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        refreshLabel();
    QToolButton::changeEvent(event);
}

void ScanMenuButton::refreshLabel()
{
    // The place whose scan is shown: the home folder, a folder or a scan
    // file as much as a disk; the system disk before there is a scan.
    const ScanSource &shown = m_model.source() ? *m_model.source() : m_model.startup();
    setIcon(symbolIcon(shown.icon, inkColor()));
    setText(fontMetrics().elidedText(shown.name, Qt::ElideRight, labelWidth()));
    setAccessibleName(shown.name);
}

int ScanMenuButton::labelWidth()
{
    return PanelStyle::textBoxExtent(WindowState::diskLabelWidth);
}

void ScanMenuButton::refresh()
{
    refreshLabel();
    const bool moving = m_model.movingItem();
    setEnabled(!moving);
    if (moving)
        m_menu->hide();

    m_menu->clear();
    addScanItem(tr("扫描“%1”(&S)").arg(verbatim(m_model.startup().name)), m_model.startup());
    addScanItem(tr("扫描个人文件夹(&H)"), m_model.home());
    for (const ScanSource &volume : m_model.mounted())
        addScanItem(verbatim(volume.name), volume);
    m_menu->addSeparator();
    QAction *choose = m_menu->addAction(tr("选取文件夹(&C)…"));
    connect(choose, &QAction::triggered, &m_model, &WorkspaceModel::chooseFolder);
    QAction *openFile = m_menu->addAction(tr("打开扫描文件(&O)…"));
    connect(openFile, &QAction::triggered, &m_model, &WorkspaceModel::chooseScanFile);
    const std::optional<ScanSource> &source = m_model.source();
    if (!source)
        return;
    const QString rescanTitle = tr("重新扫描“%1”(&R)").arg(verbatim(source->name));
    if (!source->isScanFile()) {
        addScanItem(rescanTitle, *source);
        return;
    }
    // The scan file shown, with its icon: it cannot be scanned again, and
    // the item says why.
    QAction *rescan = m_menu->addAction(symbolIcon(source->icon, inkColor()), rescanTitle);
    rescan->setObjectName(u"rescan-scan-file"_s);
    rescan->setEnabled(false);
    rescan->setToolTip(m_model.rescanRefusal().value_or(QString()));
}

void ScanMenuButton::addScanItem(const QString &menuText, const ScanSource &source)
{
    QAction *item = m_menu->addAction(menuText);
    connect(item, &QAction::triggered, &m_model, [model = &m_model, source] { model->startScan(source); });
}
