/*
 * Lists the file types for the editor's dialogs, turns a choice back into a format and tells
 * whether a path leads into Tests; formatOfChoice relies on the order of entries in
 * testDialogFilters.
 */
#include "QuestionFileChoice.h"

#include "ProgramDir.h"

#include <QDir>
#include <QFileInfo>

QList<FileDialog::Filter> testDialogFilters()
{
    FileDialog::Filter tests = FileDialog::testFilter();
    tests.folder = testsDir();
    return {tests,
            {QStringLiteral("Вопросы в формате GIFT"), QStringLiteral("*.gift *.txt"),
             questionFilesDir()},
            {QStringLiteral("Вопросы в формате Aiken"), QStringLiteral("*.txt"),
             questionFilesDir()}};
}

QuestionFormat formatOfChoice(const FileDialog::Choice &choice)
{
    if (const std::optional<QuestionFormat> byName = formatOfName(choice.path))
        return *byName;
    // A .txt name fits both question entries, so the chosen entry decides.
    switch (choice.filter) {
    case 1:
        return QuestionFormat::Gift;
    case 2:
        return QuestionFormat::Aiken;
    default:
        return QuestionFormat::Test;
    }
}

QString questionFilesDir()
{
    return QDir::homePath();
}

bool liesInTests(const QString &path)
{
    // A link is written through to where it leads (see replaceFile).
    QFileInfo file(path);
    // Ends the walk when links form a ring.
    constexpr int MostLinks = 40;
    for (int followed = 0; file.isSymLink() && followed < MostLinks; ++followed)
        file = QFileInfo(file.symLinkTarget());
    // The folder is resolved, not the file, which may not exist yet.
    const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    const QString tests = QFileInfo(testsDir()).canonicalFilePath();
    if (folder.isEmpty() || tests.isEmpty())
        return false; // a folder that is not there takes no file at all
    // The slash keeps a neighbour such as Tests2 from matching Tests.
    return folder == tests || folder.startsWith(tests + QLatin1Char('/'));
}
