#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>

// Runs an action at most once an interval: asked when it last ran long
// enough ago, it runs at once; asked sooner, it runs once when the interval
// has passed, however often it was asked meanwhile. During a lesson a
// results folder changes with every answer; the windows look at it once a
// second, all the changes of that second together.
class AtMostEvery : public QObject {
public:
    AtMostEvery(qint64 intervalMs, std::function<void()> action, QObject *parent = nullptr);

    void request();
    // Runs the action now, the run waiting for the interval dropped.
    void runNow();
    bool isWaiting() const { return m_later.isActive(); }
    void setInterval(qint64 ms) { m_interval = ms; }

private:
    qint64 m_interval;
    std::function<void()> m_action;
    QElapsedTimer m_sinceRun;
    QTimer m_later;
};
