#include "PanelStyle.h"

#include "spectrum/SharedColors.h"

#include <QApplication>
#include <QEvent>
#include <QFontInfo>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace PanelStyle {

namespace {

// The design gives its sizes for a 13-point system font, the body text of
// the desktop it was drawn on. Its counterpart here is the application
// font when the desktop asks for none, Qt's 9 points: at that size the
// texts keep the design's sizes, and a desktop font of 13.5 points makes
// them half as large again.
constexpr qreal referencePointSize = 9.0;

struct TextMeasure {
    int pixelSize; // the design's size, in logical pixels
    QFont::Weight weight;
};

TextMeasure measureOf(TextStyle style)
{
    switch (style) {
    case TextStyle::largeTitle:
        return {27, QFont::DemiBold};
    case TextStyle::figure:
        return {25, QFont::Medium};
    case TextStyle::percentage:
        return {16, QFont::DemiBold};
    case TextStyle::headline:
        return {13, QFont::DemiBold};
    case TextStyle::body:
        return {13, QFont::Normal};
    case TextStyle::entryName:
        return {13, QFont::Medium};
    case TextStyle::label:
        return {12, QFont::Normal};
    case TextStyle::strongLabel:
        return {12, QFont::DemiBold};
    case TextStyle::scopeTitle:
        return {12, QFont::Medium};
    case TextStyle::caption:
        return {11, QFont::Normal};
    case TextStyle::columnHeading:
        return {11, QFont::DemiBold};
    case TextStyle::footnote:
        return {10, QFont::Normal};
    }
    Q_UNREACHABLE();
    return {13, QFont::Normal};
}

// The widgets' text styles, kept on them so that they can be given again.
constexpr char textStyleProperty[] = "orvellaTextStyle";

// Gives every styled widget its font again when the application font
// changes. Qt tells the application and its windows, not each widget, and a
// widget's own font size would stay as it was; one follower per application
// does it for all of them.
class TextStyleFollower : public QObject
{
public:
    static constexpr QLatin1StringView name{"orvella-text-style-follower"};

    explicit TextStyleFollower(QCoreApplication *application)
        : QObject(application)
    {
        setObjectName(name);
        application->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent() && event->type() == QEvent::ApplicationFontChange) {
            const QWidgetList widgets = QApplication::allWidgets();
            for (QWidget *widget : widgets) {
                const QVariant style = widget->property(textStyleProperty);
                if (style.isValid())
                    widget->setFont(textFont(static_cast<TextStyle>(style.toInt())));
            }
        }
        return false;
    }
};

void followApplicationFont()
{
    QCoreApplication *application = QCoreApplication::instance();
    if (application && !application->findChild<QObject *>(TextStyleFollower::name, Qt::FindDirectChildrenOnly))
        new TextStyleFollower(application);
}

} // namespace

qreal fontScale()
{
    const QFont font = QApplication::font();
    // A font given in pixels has no point size of its own; the screen tells.
    const qreal points = font.pointSizeF() > 0 ? font.pointSizeF() : QFontInfo(font).pointSizeF();
    return points > 0 ? points / referencePointSize : 1.0;
}

int textBoxExtent(int pixels)
{
    return std::max(pixels, static_cast<int>(std::lround(pixels * fontScale())));
}

QFont textFont(TextStyle style)
{
    const TextMeasure measure = measureOf(style);
    QFont font = QApplication::font();
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(measure.pixelSize * fontScale()))));
    font.setWeight(measure.weight);
    return font;
}

void setTextStyle(QWidget *widget, TextStyle style)
{
    followApplicationFont();
    widget->setProperty(textStyleProperty, static_cast<int>(style));
    widget->setFont(textFont(style));
}

void setForeground(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    palette.setColor(QPalette::ButtonText, color);
    widget->setPalette(palette);
}

QPalette windowPalette(QPalette palette, const QColor &tint)
{
    palette.setColor(QPalette::Window, Qt::black);
    palette.setColor(QPalette::Base, Qt::black);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, inkColor());
    palette.setColor(QPalette::PlaceholderText, mutedInkColor());
    palette.setColor(QPalette::Highlight, tint);
    palette.setColor(QPalette::Link, tint);
    return palette;
}

QPalette toolbarPalette(QPalette palette)
{
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, inkColor());
    palette.setColor(QPalette::Button, panelColor());
    return palette;
}

QPalette darkPanelPalette(QPalette palette)
{
    const QColor control(52, 55, 62);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Window, panelColor());
        palette.setColor(group, QPalette::WindowText, inkColor());
        palette.setColor(group, QPalette::Base, panelColor().darker(120));
        palette.setColor(group, QPalette::Text, inkColor());
        palette.setColor(group, QPalette::Button, control);
        palette.setColor(group, QPalette::ButtonText, inkColor());
        palette.setColor(group, QPalette::Light, control.lighter(150));
        palette.setColor(group, QPalette::Midlight, control.lighter(125));
        palette.setColor(group, QPalette::Mid, control.darker(125));
        palette.setColor(group, QPalette::Dark, control.darker(150));
        palette.setColor(group, QPalette::Shadow, Qt::black);
        palette.setColor(group, QPalette::Highlight, sageColor());
        palette.setColor(group, QPalette::HighlightedText, Qt::black);
    }
    palette.setColor(QPalette::Disabled, QPalette::WindowText, mutedInkColor());
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, mutedInkColor());
    return palette;
}

QPalette fieldPalette(QPalette palette)
{
    palette.setColor(QPalette::Base, panelColor());
    palette.setColor(QPalette::Text, inkColor());
    palette.setColor(QPalette::PlaceholderText, mutedInkColor());
    return palette;
}

} // namespace PanelStyle
