/*
 * Asks for a folder with Qt's own dialog or, in test mode, answers from a queue without showing
 * one. The mode, the queued folders and the recorded requests share one static state.
 * setTestMode() replaces that state whole, so folders must be queued after it, not before.
 */
#include "FolderDialog.h"

#include <QFileDialog>
#include <QQueue>

#include <utility>

namespace FolderDialog {
namespace {

struct TestState {
    bool on = false;
    QQueue<QString> folders;
    QList<Request> requests;
};

TestState &test()
{
    static TestState state;
    return state;
}

} // namespace

QString choose(QWidget *parent, const QString &title, const QString &folder)
{
    if (test().on) {
        test().requests.append({title, folder});
        return test().folders.isEmpty() ? QString() : test().folders.dequeue();
    }
    QFileDialog dialog(parent, title, folder);
    dialog.setOption(QFileDialog::DontUseNativeDialog); // as the programs' file dialogs
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

void setTestMode(bool on)
{
    test() = TestState{};
    test().on = on;
}

void setNextFolder(const QString &path)
{
    test().folders.enqueue(path);
}

QList<Request> takeRequests()
{
    // Leaves an empty list behind, so a request is handed out once.
    return std::exchange(test().requests, {});
}

} // namespace FolderDialog
