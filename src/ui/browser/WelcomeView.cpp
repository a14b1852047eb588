#include "WelcomeView.h"

#include "ui/common/PanelStyle.h"
#include "ui/window/WindowState.h"

#include "spectrum/SharedColors.h"
#include "spectrum/SpectrumBand.h"
#include "ui/plot/VitrelPlot.h"
#include "workspace/WorkspaceModel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The sample spectrum: a picture only. It has no hover target, its band
// buttons take no focus, and screen readers see nothing in it.
class DecorativePlot : public VitrelPlot
{
    Q_OBJECT

public:
    using VitrelPlot::VitrelPlot;

    // Band buttons come and go with the content; none may take the focus.
    void keepOutOfFocusChain()
    {
        setFocusPolicy(Qt::NoFocus);
        for (QWidget *child : findChildren<QWidget *>())
            child->setFocusPolicy(Qt::NoFocus);
    }
};

class DecorativePlotAccessible : public QAccessibleWidget
{
public:
    explicit DecorativePlotAccessible(QWidget *plot)
        : QAccessibleWidget(plot, QAccessible::Graphic)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.invisible = true;
        return state;
    }
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
};

QAccessibleInterface *decorativePlotAccessible(const QString &className, QObject *object)
{
    if (className == "DecorativePlot"_L1 && object && object->isWidgetType())
        return new DecorativePlotAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

void installDecorativePlotAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(decorativePlotAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

WelcomeView::WelcomeView(WorkspaceModel &model, WindowState &window, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_window(window)
    , m_title(new QLabel(u"看见磁盘空间"_s))
    , m_hint(new QLabel)
    , m_plot(new DecorativePlot)
{
    installDecorativePlotAccessibility();
    setObjectName(u"welcome"_s);
    m_title->setObjectName(u"welcome-title"_s);
    m_hint->setObjectName(u"welcome-hint"_s);
    m_plot->setObjectName(u"welcome-plot"_s);

    m_title->setFont(pixelFont(font(), 27, QFont::DemiBold));
    setForeground(m_title, inkColor());
    m_hint->setFont(pixelFont(font(), 13));
    setForeground(m_hint, mutedInkColor());
    // Nothing to point at, open or drag: no hover, and no payload function.
    m_plot->setHover(nullptr);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addSpacing(24);
    auto addInset = [layout](QWidget *widget, int horizontal, int stretch) {
        auto *row = new QHBoxLayout;
        row->setContentsMargins(horizontal, 0, horizontal, 0);
        row->addWidget(widget);
        layout->addLayout(row, stretch);
    };
    addInset(m_title, 28, 0);
    layout->addSpacing(6);
    addInset(m_hint, 28, 0);
    layout->addSpacing(8);
    addInset(m_plot, 23, 1);

    connect(&m_window, &WindowState::showSearchChanged, this, &WelcomeView::refresh);
    connect(&m_model, &WorkspaceModel::changed, this, [this](WorkspaceModel::Changes what) {
        if (what.testFlag(WorkspaceModel::Change::Revision))
            refresh();
    });
    refresh();
}

QString WelcomeView::hintText(bool showSearch)
{
    return showSearch ? u"输入文件名，按回车扫描并搜索"_s : u"从工具栏左侧的扫描菜单选择磁盘或文件夹"_s;
}

void WelcomeView::refresh()
{
    m_hint->setText(hintText(m_window.showSearch()));
    VitrelPlotContent content;
    content.bands = sampleBands();
    content.revision = m_model.revision();
    content.scope = -2;
    m_plot->setContent(content);
    static_cast<DecorativePlot *>(m_plot)->keepOutOfFocusChain();
}

#include "WelcomeView.moc"
