/*
 * Spaces out the runs of an action with a clock started at each run and a single-shot timer that
 * holds at most one pending run.
 */
#include "AtMostEvery.h"

AtMostEvery::AtMostEvery(qint64 intervalMs, std::function<void()> action, QObject *parent)
    : QObject(parent), m_interval(intervalMs), m_action(std::move(action))
{
    m_later.setSingleShot(true);
    connect(&m_later, &QTimer::timeout, this, &AtMostEvery::runNow);
}

void AtMostEvery::request()
{
    if (m_later.isActive())
        return; // runs with the requests before it
    // Before the first run the clock is not valid and counts as a full interval. With an interval
    // of 1000 and a run 300 ms ago, the timer waits 700.
    const qint64 since = m_sinceRun.isValid() ? m_sinceRun.elapsed() : m_interval;
    if (since >= m_interval)
        runNow();
    else
        m_later.start(int(m_interval - since));
}

void AtMostEvery::runNow()
{
    m_later.stop();
    // Started before the action, so a request made from within it already waits.
    m_sinceRun.start();
    m_action();
}
