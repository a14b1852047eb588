#pragma once

#include <QObject>

// The main window's own view state that the toolbar, the breadcrumbs and the
// welcome screen read: whether the search field is shown and how wide the
// window is. Owned by the window; the others hold it by reference.
class WindowState : public QObject
{
    Q_OBJECT

public:
    // Fixed widths the toolbar lays out with, in points.
    static constexpr int searchFieldWidth = 156;
    static constexpr int diskLabelWidth = 112;

    explicit WindowState(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

    bool showSearch() const { return m_showSearch; }
    void setShowSearch(bool show)
    {
        if (show == m_showSearch)
            return;
        m_showSearch = show;
        Q_EMIT showSearchChanged(show);
    }

    int windowWidth() const { return m_windowWidth; }
    void setWindowWidth(int width)
    {
        if (width == m_windowWidth)
            return;
        m_windowWidth = width;
        Q_EMIT windowWidthChanged(width);
    }

Q_SIGNALS:
    void showSearchChanged(bool showSearch);
    void windowWidthChanged(int windowWidth);

private:
    bool m_showSearch = false;
    int m_windowWidth = 800;
};
