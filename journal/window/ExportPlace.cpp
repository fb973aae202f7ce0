/*
 * Keeps one process-wide state, the folders being read and the folder of the last export, and runs
 * the save dialog on top of it. choose() opens the dialog in folder() and puts the chosen path
 * through refusal(), so a path in a folder being read comes back empty, after a message. choose()
 * does not itself record the path: folder() moves on only when a caller passes a path to
 * remember().
 */
#include "ExportPlace.h"

#include "FileDialog.h"
#include "MessageBox.h"
#include "OutputFile.h"

#include <QDir>
#include <QFileInfo>

namespace ExportPlace {
namespace {

struct State {
    QStringList readFolders;
    QString lastFolder;
};

State &state()
{
    static State s;
    return s;
}

} // namespace

void setReadFolders(const QStringList &folders)
{
    state().readFolders = folders;
}

QString refusal(const QString &path)
{
    const QString folder = journal::sourceFolderHolding(path, state().readFolders);
    if (folder.isEmpty())
        return QString();
    return QStringLiteral("Файл не сохранён: папка «%1» — одна из тех, откуда программа читает результаты "
                          "и тесты, а в них она ничего не пишет. Выберите другую папку.")
        .arg(QDir::toNativeSeparators(folder));
}

QString folder()
{
    return state().lastFolder.isEmpty() ? QDir::homePath() : state().lastFolder;
}

void remember(const QString &path)
{
    // Only the folder is kept: "/home/a/x.csv" leaves "/home/a".
    state().lastFolder = QFileInfo(path).absolutePath();
}

QString choose(QWidget *parent, const QString &title, const QString &fileName,
               const QString &label, const QString &pattern, const QString &suffix)
{
    const FileDialog::Choice choice =
        FileDialog::save(parent, title, folder(), fileName, {{label, pattern}}, suffix);
    if (choice.isEmpty())
        return QString();
    if (const QString why = refusal(choice.path); !why.isEmpty()) {
        MessageBox::message(parent, why);
        return QString();
    }
    return choice.path;
}

} // namespace ExportPlace
