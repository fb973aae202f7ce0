#pragma once

#include <QList>
#include <QString>

class QWidget;

// The journal's choice of a folder, a seam like the file dialogs: tests
// choose a folder in advance and read how the dialog was asked for.
namespace FolderDialog {

struct Request {
    QString title;
    QString folder; // where the dialog opens
};

// The folder chosen, empty when cancelled.
QString choose(QWidget *parent, const QString &title, const QString &folder);

// Test mode: no dialog is shown; the request is recorded and answered with the
// next queued folder, or cancelled when none is queued.
void setTestMode(bool on);
void setNextFolder(const QString &path);
QList<Request> takeRequests();

} // namespace FolderDialog
