#include "Loader.h"

#include "FileHead.h"
#include "Matching.h"
#include "ResultRecord.h"
#include "TestRecord.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace journal {
namespace {

constexpr int ProgressStep = 64;

bool isTestFileName(const QString &path)
{
    return path.endsWith(QStringLiteral(".tst"), Qt::CaseInsensitive);
}

class Reading {
public:
    Reading(const Progress &progress, int total) : m_progress(progress), m_total(total) {}

    // False once the caller asked to stop.
    bool step()
    {
        ++m_done;
        if (!m_progress || (m_done % ProgressStep != 0 && m_done != m_total))
            return true;
        return m_progress(m_done, m_total);
    }

private:
    const Progress &m_progress;
    int m_total;
    int m_done = 0;
};

bool readTests(const QStringList &files, TestCatalog &catalog, QList<SkippedFile> &unusable,
               Reading &reading)
{
    for (const QString &path : files) {
        if (!reading.step())
            return false;
        if (!isTestFileName(path))
            continue;
        const FileHead head = readFileHead(path);
        if (!head.error.isEmpty()) {
            unusable.append({path, head.error});
            continue;
        }
        if (head.size == ResultFileSize)
            continue; // a results file kept among the tests
        const QString problem = testProblem(head.bytes, head.size);
        if (!problem.isEmpty())
            unusable.append({path, problem});
        else
            catalog.add(path, testFromBytes(head.bytes));
    }
    catalog.finish();
    return true;
}

bool readResults(const QStringList &files, Journal &journal, Reading &reading)
{
    QHash<QByteArray, int> seen; // a record's bytes → its attempt
    seen.reserve(files.size());
    for (const QString &path : files) {
        if (!reading.step())
            return false;
        ++journal.filesLooked;
        const FileHead head = readFileHead(path);
        if (!head.error.isEmpty()) {
            journal.skipped.append({path, head.error});
            continue;
        }
        const QString problem = resultProblem(head.bytes, head.size);
        if (!problem.isEmpty()) {
            journal.skipped.append({path, problem});
            continue;
        }
        if (seen.contains(head.bytes)) {
            ++journal.duplicates;
            continue;
        }
        seen.insert(head.bytes, int(journal.attempts.size()));
        journal.attempts.append(
            attemptFromRecord(resultFromBytes(head.bytes), recordKeyOf(head.bytes), path));
    }
    return true;
}

} // namespace

QStringList filesBeneath(const QStringList &folders, QStringList *missing)
{
    QSet<QString> unique;
    for (const QString &folder : folders) {
        const QFileInfo info(folder);
        if (!info.isDir()) {
            if (missing)
                missing->append(QDir::cleanPath(info.absoluteFilePath()));
            continue;
        }
        QDirIterator it(info.absoluteFilePath(), QDir::Files | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            unique.insert(QDir::cleanPath(it.next()));
    }
    QStringList files(unique.begin(), unique.end());
    std::sort(files.begin(), files.end());
    return files;
}

bool comesBefore(const Attempt &a, const Attempt &b)
{
    if (a.dataTest != b.dataTest)
        return a.dataTest < b.dataTest;
    for (const auto &[x, y] : {std::pair{&a.fam, &b.fam}, {&a.name, &b.name}, {&a.otch, &b.otch}}) {
        const int c = x->compare(*y, Qt::CaseInsensitive);
        if (c != 0)
            return c < 0;
    }
    return a.file < b.file;
}

Journal loadJournal(const Sources &sources, const Progress &progress)
{
    Journal journal;
    const QStringList testFiles = filesBeneath(sources.testFolders, &journal.missingFolders);
    const QStringList resultFiles = filesBeneath(sources.resultFolders, &journal.missingFolders);
    Reading reading(progress, int(testFiles.size() + resultFiles.size()));
    if (!readTests(testFiles, journal.catalog, journal.unusableTests, reading))
        return journal;
    if (!readResults(resultFiles, journal, reading))
        return journal;
    std::stable_sort(journal.attempts.begin(), journal.attempts.end(), comesBefore);
    matchAttempts(journal.attempts, journal.catalog);
    return journal;
}

} // namespace journal
