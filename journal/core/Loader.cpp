#include "Loader.h"

#include "FileHead.h"
#include "FileList.h"
#include "Matching.h"
#include "ResultRecord.h"
#include "TestRecord.h"

#include <QHash>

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
    FileHead head;
    for (const QString &path : files) {
        if (!reading.step())
            return false;
        if (!isTestFileName(path))
            continue;
        readFileHead(path, head);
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

// The records read so far, to count a record found in two files once.
// They are found by a hash of their bytes kept for this reading only; when two
// hashes agree the earlier file is read again and the bytes compared, so only
// byte-identical records count as one, and no record's bytes stay in memory.
class Records {
public:
    // The attempt that already holds these bytes, -1 for none.
    int find(const QByteArray &bytes, const QList<Attempt> &attempts)
    {
        const std::size_t hash = qHash(QByteArrayView(bytes), 0);
        for (auto it = m_byHash.constFind(hash); it != m_byHash.cend() && it.key() == hash; ++it) {
            readFileHead(attempts.at(it.value()).file, m_earlier);
            if (m_earlier.bytes == bytes)
                return it.value();
        }
        m_lastHash = hash;
        return -1;
    }

    // Adds the bytes last looked for as attempt `index`.
    void add(int index) { m_byHash.insert(m_lastHash, index); }

private:
    QMultiHash<std::size_t, int> m_byHash;
    std::size_t m_lastHash = 0;
    FileHead m_earlier;
};

bool readResults(const QStringList &files, Journal &journal, Reading &reading)
{
    Records records;
    journal.attempts.reserve(files.size());
    FileHead head;
    for (const QString &path : files) {
        if (!reading.step())
            return false;
        ++journal.filesLooked;
        readFileHead(path, head);
        if (!head.error.isEmpty()) {
            journal.skipped.append({path, head.error});
            continue;
        }
        const QString problem = resultProblem(head.bytes, head.size);
        if (!problem.isEmpty()) {
            journal.skipped.append({path, problem});
            continue;
        }
        if (records.find(head.bytes, journal.attempts) >= 0) {
            ++journal.duplicates;
            continue;
        }
        records.add(int(journal.attempts.size()));
        Attempt a = attemptFromRecord(resultFromBytes(head.bytes), QByteArray(), path);
        matchAttempt(a, journal.catalog);
        // Only a record that fits several tests needs a name that outlives the
        // run, for the teacher's pick; hashing every record would cost more
        // than reading it.
        if (a.isAmbiguous())
            a.recordKey = recordKeyOf(head.bytes);
        journal.attempts.append(std::move(a));
    }
    return true;
}

} // namespace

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
    return journal;
}

} // namespace journal
