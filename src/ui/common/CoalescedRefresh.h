#pragma once

#include <QObject>

#include <functional>

// Brings a view up to date once per turn of the event loop, however many
// change signals of the model ask for it: one operation of the model sends
// the signals of every field it changed in a row, and a view that reads
// several of them must not rebuild for each.
class CoalescedRefresh : public QObject
{
    Q_OBJECT

public:
    CoalescedRefresh(std::function<void()> refresh, QObject *parent);

    // Asks for a refresh; connect the model's change signals here.
    void request();
    // Runs a requested refresh now instead of on the next turn.
    void flush();
    bool isPending() const { return m_pending; }

private:
    std::function<void()> m_refresh;
    bool m_pending = false;
};
