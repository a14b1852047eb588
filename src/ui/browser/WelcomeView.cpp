#include "WelcomeView.h"

#include "ui/common/PanelStyle.h"
#include "ui/shared/WindowState.h"

#include "spectrum/SharedColors.h"
#include "spectrum/SpectrumBand.h"
#include "ui/plot/VitrelPlot.h"
#include "workspace/WorkspaceModel.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace PanelStyle;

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

} // namespace

WelcomeView::WelcomeView(WorkspaceModel &model, WindowState &window, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_window(window)
    , m_title(new QLabel(tr("看见磁盘空间")))
    , m_hint(new QLabel)
    , m_plot(new DecorativePlot)
{
    setObjectName(u"welcome"_s);
    m_title->setObjectName(u"welcome-title"_s);
    m_hint->setObjectName(u"welcome-hint"_s);
    m_plot->setObjectName(u"welcome-plot"_s);

    setTextStyle(m_title, TextStyle::largeTitle);
    setForeground(m_title, inkColor());
    setTextStyle(m_hint, TextStyle::body);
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
    return showSearch ? tr("输入文件名，按回车扫描并搜索") : tr("从工具栏左侧的扫描菜单选择磁盘或文件夹");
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
