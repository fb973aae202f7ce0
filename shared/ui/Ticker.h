#pragma once

#include <QObject>
#include <QTimer>

// A repeating timer that tests can keep from firing by itself: in manual mode
// it still reports whether it runs, and the test calls the tick handler.
class Ticker : public QObject {
    Q_OBJECT
public:
    explicit Ticker(int intervalMs, QObject *parent = nullptr);

    void start();
    void stop();
    bool isActive() const { return m_active; }
    int interval() const { return m_timer.interval(); }

    static void setManualForTests(bool manual);

signals:
    void timeout();

private:
    QTimer m_timer;
    bool m_active = false;
};
