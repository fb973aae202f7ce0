#include "FileDialog.h"

#include <QFileDialog>
#include <QQueue>

#include <utility>

namespace FileDialog {
namespace {

struct TestState {
    bool on = false;
    QQueue<QString> names;
    QList<Request> requests;
};

TestState &test()
{
    static TestState state;
    return state;
}

QString answer(const Request &request)
{
    test().requests.append(request);
    return test().names.isEmpty() ? QString() : test().names.dequeue();
}

} // namespace

QString getOpenFileName(QWidget *parent, const QString &title, const QString &folder,
                        const QString &filter)
{
    if (test().on)
        return answer({Kind::Open, title, folder, QString(), filter});

    QFileDialog dialog(parent, title, folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

QString getSaveFileName(QWidget *parent, const QString &title, const QString &folder,
                        const QString &fileName, const QString &filter,
                        const QString &defaultSuffix)
{
    if (test().on)
        return answer({Kind::Save, title, folder, fileName, filter});

    QFileDialog dialog(parent, title, folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setDefaultSuffix(defaultSuffix);
    if (!fileName.isEmpty())
        dialog.selectFile(fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

void setTestMode(bool on)
{
    test() = TestState{};
    test().on = on;
}

void setNextFileName(const QString &path)
{
    test().names.enqueue(path);
}

QList<Request> takeRequests()
{
    return std::exchange(test().requests, {});
}

} // namespace FileDialog
