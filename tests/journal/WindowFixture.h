#pragma once

// A program folder for the journal's window: two tests that share their
// first two questions, attempts at each and one that fits both, two files
// that are no results, and an Otchety folder (as installed) without reports.

#include "JournalFixture.h"
#include "JournalWindow.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QSignalSpy>

#include <memory>

// Химия: keys 1 2 3 4; Физика: the same questions 1 and 2, keys 1 2 4 1.
inline TTest chemistry()
{
    return testRecord(QStringLiteral("Химия"), 4, {1, 2, 3, 4});
}

inline TTest physics()
{
    return testRecord(QStringLiteral("Физика"), 4, {1, 2, 4, 1});
}

inline void writeClassFolder(const QString &programDir)
{
    const QDir dir(programDir);
    dir.mkpath(QStringLiteral("Otchety"));
    writeRecord(dir.filePath("Tests/chem.tst"), chemistry());
    writeRecord(dir.filePath("Tests/phys.tst"), physics());
    writeRecord(dir.filePath("Rezult/Петров_10-00-00.tst"),
                resultRecord(QStringLiteral("Петров"), answersTo(chemistry(), {1, 3, 4}, {true, true, false}),
                             QDateTime(QDate(2024, 3, 5), QTime(10, 0)), durationValue(0, 9, 0),
                             QStringLiteral("Пётр"), QStringLiteral("Петрович")));
    writeRecord(dir.filePath("Rezult/Сидорова_11-00-00.tst"),
                resultRecord(QStringLiteral("Сидорова"), answersTo(physics(), {3, 1}, {true, false}),
                             QDateTime(QDate(2024, 3, 6), QTime(11, 0)), durationValue(0, 7, 30),
                             QStringLiteral("Анна"), QStringLiteral("Сергеевна")));
    writeRecord(dir.filePath("Rezult/Иванов_12-00-00.tst"),
                resultRecord(QStringLiteral("Иванов"), answersTo(chemistry(), {2, 1}, {true, false}),
                             QDateTime(QDate(2024, 3, 7), QTime(12, 0)), durationValue(0, 5, 0),
                             QStringLiteral("Иван"), QStringLiteral("Иванович")));
    writeFile(dir.filePath("Rezult/отчёт.txt"), QStringLiteral("Петров Пётр Петрович\r\n").toUtf8());
    writeFile(dir.filePath("Rezult/cut.tst"), QByteArray(100, '\1'));
}

// Every file beneath the folder with a digest of its bytes and its time of change.
inline QMap<QString, QString> folderSnapshot(const QString &folder)
{
    QMap<QString, QString> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(path, QString::fromLatin1(QCryptographicHash::hash(fileBytes(path), QCryptographicHash::Sha1).toHex())
                               + QLatin1Char(' ') + it.fileInfo().lastModified().toString(Qt::ISODateWithMs));
    }
    return files;
}

// Runs act and waits for the window to have read its folders.
template <typename Act>
bool readsAfter(JournalWindow &w, Act &&act)
{
    QSignalSpy spy(&w, &JournalWindow::journalLoaded);
    act();
    return spy.wait(30000) && !w.isLoading();
}

// A journal window shown, once it has read its folders; null if it never did.
inline std::unique_ptr<JournalWindow> openJournalWindow()
{
    auto w = std::make_unique<JournalWindow>();
    if (!readsAfter(*w, [&] { w->show(); }))
        return nullptr;
    return w;
}
