/*
 * Words the window's notices from what a reading of the folders left in the Journal. The
 * unreadable folders are listed by one function that calls another for each line, and the text for
 * an empty journal reuses that list, then adds the one explanation that fits best and the way to
 * add more folders. Nothing here reads a file or keeps state: each text follows from the
 * arguments, apart from relative folder names, which are resolved against the working directory.
 */
#include "JournalNotices.h"

#include "FileList.h"
#include "RussianNumber.h"

#include <QDir>

#include <algorithm>
#include <cerrno>

namespace journal {
namespace {

constexpr int FoldersNamed = 3; // more would push the table down

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Each folder is made absolute and clean first, but the path is compared as it stands, so it must
// already have that form. The slash added to the root keeps siblings apart: /a/Rezult/5b lies
// within /a/Rezult, /a/Rezult2 does not.
bool isWithinAny(const QString &path, const QStringList &folders)
{
    return std::any_of(folders.cbegin(), folders.cend(), [&](const QString &folder) {
        const QString root = QDir::cleanPath(QDir(folder).absolutePath());
        return path == root || path.startsWith(root + QLatin1Char('/'));
    });
}

} // namespace

QString unreadableFolderText(const SkippedFile &folder)
{
    return QStringLiteral("Папку %1 прочитать нельзя: %2").arg(shown(folder.path), folder.reason);
}

QString unreadableFoldersText(const QList<SkippedFile> &folders)
{
    QStringList lines;
    for (qsizetype i = 0; i < folders.size() && i < FoldersNamed; ++i)
        lines.append(unreadableFolderText(folders.at(i)) + QLatin1Char('.'));
    // With five folders, three get a line each and a fourth line tells of the other 2; with
    // exactly three this line is left out.
    if (folders.size() > FoldersNamed) {
        lines.append(QStringLiteral("Ещё %1 — на вкладке «Пропущенные файлы».")
                         .arg(russianCount(folders.size() - FoldersNamed, QStringLiteral("папка"),
                                           QStringLiteral("папки"), QStringLiteral("папок"))));
    }
    return lines.join(QLatin1Char('\n'));
}

// The causes are tried in order and the first that holds is told: a results folder that cannot be
// read, then files that are no results, then a missing first folder, then simply no attempts yet.
// The paragraph on adding folders follows in every case.
QString emptyJournalText(const Journal &journal, const Sources &read)
{
    const QString rezult = QDir::cleanPath(QDir(read.resultFolders.value(0)).absolutePath());
    QList<SkippedFile> unreadable;
    // The reader puts unreadable folders of results and of tests into one list; those of the tests
    // do not explain why there are no results, so they are left out here.
    for (const SkippedFile &f : journal.unreadableFolders) {
        if (isWithinAny(f.path, read.resultFolders))
            unreadable.append(f);
    }
    QStringList paragraphs;
    if (!unreadable.isEmpty()) {
        paragraphs.append(unreadableFoldersText(unreadable));
        // The reason is kept only as text, so a refusal is recognised by comparing it with the
        // text folderReadError gives for EACCES. Both must come from that function, or the advice
        // about the teacher's account would not appear.
        const bool refused = std::any_of(unreadable.cbegin(), unreadable.cend(), [](const SkippedFile &f) {
            return f.reason == folderReadError(EACCES);
        });
        if (refused) {
            paragraphs.append(QStringLiteral(
                "Результаты учеников видны только учителям: откройте журнал под своей учётной записью "
                "учителя. Если вы учитель, попросите администратора дать вам право читать эту папку "
                "(включить вас в группу учителей) и войдите в систему заново."));
        }
    } else if (!journal.skipped.isEmpty()) {
        paragraphs.append(QStringLiteral(
            "Результатов нет: ни один файл в папках результатов не является целым результатом теста. "
            "Эти файлы и причины перечислены на вкладке «Пропущенные файлы»."));
    } else if (journal.missingFolders.contains(rezult)) {
        paragraphs.append(QStringLiteral(
                              "Результатов пока нет: папки %1 нет. Программа тестирования Zorvat записывает "
                              "результат каждой законченной попытки в эту папку, но сама её не создаёт — "
                              "попросите администратора её создать.")
                              .arg(shown(rezult)));
    } else {
        paragraphs.append(QStringLiteral(
                              "Результатов пока нет.\n\nПрограмма тестирования Zorvat записывает результат каждой "
                              "законченной попытки в папку %1, и Итоги показывают их здесь сразу.")
                              .arg(shown(rezult)));
    }
    paragraphs.append(QStringLiteral(
                          "Результаты, собранные с других компьютеров (с флешки или из общей папки), добавьте "
                          "кнопкой «Добавить папку…» → «Папку с результатами…». Тесты читаются из папки %1; "
                          "другую папку с тестами добавьте там же: «Папку с тестами…».")
                          .arg(shown(read.testFolders.value(0))));
    return paragraphs.join(QStringLiteral("\n\n"));
}

QString noRowChosenText(int attempts, int shown)
{
    if (attempts == 0)
        return QString();
    // Tested after the count of attempts, since an empty journal shows no rows either and would
    // otherwise blame the filters.
    if (shown == 0)
        return QStringLiteral("Ни одна попытка не подходит под выбранные тест, даты и поиск.");
    return QStringLiteral("Дважды щёлкните строку, чтобы увидеть попытку подробно.");
}

} // namespace journal
