#pragma once

#include <QList>
#include <QString>

class QWidget;

// Every file dialog of the programs goes through here, so that tests can
// choose a file in advance and read how the dialog was set up.
namespace FileDialog {

enum class Kind { Open, Save };

struct Request {
    Kind kind;
    QString title;
    QString folder;   // the folder the dialog opens in
    QString fileName; // the name preset in the dialog, empty for none
    QString filter;
};

// An open dialog; the chosen file need not exist. Empty when cancelled.
QString getOpenFileName(QWidget *parent, const QString &title, const QString &folder,
                        const QString &filter);

// A save dialog that asks before replacing a file and adds defaultSuffix to a
// name typed without an extension. Empty when cancelled.
QString getSaveFileName(QWidget *parent, const QString &title, const QString &folder,
                        const QString &fileName, const QString &filter,
                        const QString &defaultSuffix);

// Test mode: dialogs are not shown but recorded, and answered with the next
// queued name, or cancelled when none is queued.
void setTestMode(bool on);
void setNextFileName(const QString &path);
QList<Request> takeRequests();

} // namespace FileDialog
