/*
 * Forwards a QTimer's timeout while tracking the running state separately, so isActive() holds
 * even when manual mode keeps the timer still.
 */
#include "Ticker.h"

namespace {
bool manualMode = false;
}

Ticker::Ticker(int intervalMs, QObject *parent) : QObject(parent)
{
    m_timer.setInterval(intervalMs);
    connect(&m_timer, &QTimer::timeout, this, &Ticker::timeout);
}

void Ticker::start()
{
    m_active = true;
    if (!manualMode)
        m_timer.start();
}

void Ticker::stop()
{
    m_active = false;
    m_timer.stop();
}

void Ticker::setManualForTests(bool manual)
{
    // Read only in start(): a timer already running keeps firing.
    manualMode = manual;
}
