#include "AfterFirstPaint.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

// Watches the window: when it is shown, its window on the screen exists; its
// first exposure paints it, and the work runs as soon as that is done.
class FirstPaint : public QObject {
public:
    FirstPaint(QWidget *window, std::function<void()> work)
        : QObject(window), m_window(window), m_work(std::move(work))
    {
        if (window->isVisible()) {
            watchExposure();
            return;
        }
        window->installEventFilter(this);
        // A window not shown by the time the event loop runs (one that works
        // hidden, as in tests) has the work done then.
        QTimer::singleShot(0, this, [this] {
            if (!m_window->isVisible()) {
                m_window->removeEventFilter(this);
                runSoon();
            }
        });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Show) {
            m_window->removeEventFilter(this);
            watchExposure();
        } else if (watched == m_window->windowHandle() && event->type() == QEvent::Expose
                   && m_window->windowHandle()->isExposed()) {
            watched->removeEventFilter(this);
            runSoon(); // queued behind the painting of this exposure
        }
        return false;
    }

private:
    void watchExposure()
    {
        QWindow *handle = m_window->windowHandle();
        if (handle && !handle->isExposed()) {
            handle->installEventFilter(this);
            return;
        }
        runSoon();
    }

    void runSoon()
    {
        QTimer::singleShot(0, this, [this] {
            const std::function<void()> work = std::move(m_work);
            deleteLater();
            work();
        });
    }

    QWidget *m_window;
    std::function<void()> m_work;
};

} // namespace

void afterFirstPaint(QWidget *window, std::function<void()> work)
{
    new FirstPaint(window, std::move(work));
}
