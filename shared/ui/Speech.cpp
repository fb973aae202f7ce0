/*
 * Speaks a text by making it the description of the focused control, or of the window when nothing
 * in it has the focus. say() first leaves a Restorer on that control holding its own description,
 * then calls describe(), which raises the change; the Restorer undoes it on focus loss. The test
 * flag and the list of said texts are shared by the whole process.
 */
#include "Speech.h"

#include <QAccessible>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace {

bool testMode = false;
QStringList said;

void raise(QWidget *widget, QAccessible::Event type)
{
    QAccessibleEvent event(widget, type);
    QAccessible::updateAccessibility(&event);
}

// Gives a control its own description back once the focus leaves it, unless
// something else has described it meanwhile.
class Restorer : public QObject {
public:
    // Being a child of the widget, it is destroyed with it.
    Restorer(QWidget *widget, const QString &own, const QString &spoken)
        : QObject(widget), m_own(own), m_spoken(spoken)
    {
        setObjectName(QLatin1String(ObjectName));
    }
    static constexpr char ObjectName[] = "SpeechRestorer";
    void respeak(const QString &spoken) { m_spoken = spoken; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut) {
            auto *widget = static_cast<QWidget *>(watched);
            if (widget->accessibleDescription() == m_spoken)
                widget->setAccessibleDescription(m_own);
            widget->removeEventFilter(this);
            // Deleted later because its own event filter is still running.
            deleteLater();
        }
        // The event is only watched; the widget still handles its focus loss.
        return false;
    }

private:
    QString m_own;
    QString m_spoken;
};

} // namespace

namespace Speech {

void describe(QWidget *widget, const QString &description)
{
    if (widget->accessibleDescription() == description)
        raise(widget, QAccessible::DescriptionChanged);
    else
        widget->setAccessibleDescription(description);
}

void name(QWidget *widget, const QString &name)
{
    if (widget->accessibleName() == name)
        raise(widget, QAccessible::NameChanged);
    else
        widget->setAccessibleName(name);
}

void say(QWidget *window, const QString &text)
{
    if (testMode)
        said << text;
    QWidget *target = window->focusWidget() ? window->focusWidget() : window;
    // Restorer has no Q_OBJECT, so it is found by object name and cast dynamically. Only direct
    // children count: one deeper down belongs to another control.
    auto *restorer = dynamic_cast<Restorer *>(
        target->findChild<QObject *>(QLatin1String(Restorer::ObjectName), Qt::FindDirectChildrenOnly));
    if (restorer) {
        // A second Restorer would take the previous spoken text for the control's own description
        // and put that back.
        restorer->respeak(text);
    } else {
        restorer = new Restorer(target, target->accessibleDescription(), text);
        target->installEventFilter(restorer);
    }
    describe(target, text);
}

void setTestMode(bool on)
{
    testMode = on;
    // Switching either way discards texts not yet taken.
    said.clear();
}

QStringList takeSaid()
{
    QStringList out;
    out.swap(said);
    return out;
}

} // namespace Speech
