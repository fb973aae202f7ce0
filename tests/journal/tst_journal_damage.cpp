// Damaged input of every kind goes through the loader, the matcher and
// everything built on them: no crash, no sanitizer report, every damaged file
// skipped with its reason.

#include "AttemptDetail.h"
#include "AttemptText.h"
#include "CsvExport.h"
#include "JournalFixture.h"
#include "Loader.h"
#include "QuestionStats.h"
#include "ResultRecord.h"
#include "TestRecord.h"
#include "XlsxExport.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace journal;

namespace {

// Everything the window and the exports do with a journal.
void useEverything(const Journal &j)
{
    // QVERIFY and QCOMPARE return only from the function they stand in, so a failure here is
    // recorded but the calling test goes on to its next statement.
    const QList<int> all = allAttempts(j);
    // The three bytes are the UTF-8 byte order mark, which the CSV has to begin with whatever the
    // journal holds.
    QVERIFY(journalCsv(j, all, Grades{}).startsWith("\xEF\xBB\xBF"));
    for (int t = 0; t < j.catalog.size(); ++t) {
        const TestFigures f = analyseTest(j, t, all);
        QCOMPARE(f.questions.size(), j.catalog.at(t).questionCount());
    }
    for (const Attempt &a : j.attempts) {
        // A negative index means that no test in the catalog matched the attempt. Its detail is
        // then built from a null test and must still give one row for each answer.
        const int t = a.test();
        QCOMPARE(attemptDetail(a, t >= 0 ? &j.catalog.at(t) : nullptr).size(), a.answers.size());
        QVERIFY(!durationText(a.vremya).isEmpty());
        QVERIFY(a.date.isValid() && a.time.isValid());
    }
}

void checkAccounts(const Journal &j)
{
    // Each result file looked at lands in exactly one group: kept, duplicate or skipped. Unusable
    // tests stay out of this sum, but they too must carry a reason.
    QCOMPARE(j.attempts.size() + j.duplicates + j.skipped.size(), j.filesLooked);
    for (const SkippedFile &s : j.skipped + j.unusableTests)
        QVERIFY2(!s.reason.isEmpty(), qPrintable(s.path));
}

QByteArray randomBytes(QRandomGenerator &random, qsizetype size)
{
    // The buffer starts with undefined content, which is fine only because the loop overwrites
    // every byte.
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &c : bytes)
        c = char(random.bounded(256));
    return bytes;
}

} // namespace

class TestJournalDamage : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function. Replacing the pointer deletes the previous
    // directory with its files, so the counts taken over R and T never include another test's
    // leftovers.
    void init();
    void resultsCutAtEveryLength();
    void testsCutAtEveryLength();
    void randomResults();
    void randomTests();

private:
    QString path(const QString &relative) const { return m_dir->filePath(relative); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestJournalDamage::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestJournalDamage::resultsCutAtEveryLength()
{
    const TTest t = testRecord(QStringLiteral("Т"), 10);
    writeRecord(path("T/t.tst"), t);
    const QByteArray whole = bytesOf(resultRecord(QStringLiteral("Петров"), answersTo(t, {4, 2, 9}, {true, false, true})));
    for (int n = 0; n <= whole.size() + 3; ++n) {
        // Up to the full size this is a prefix; beyond it, zero bytes are appended. With 1088
        // bytes in the whole record, n = 1090 gives the record plus two zeros.
        const QByteArray bytes = n <= whole.size() ? whole.left(n) : whole + QByteArray(n - whole.size(), '\0');
        writeFile(path(QStringLiteral("R/%1.tst").arg(n, 4, 10, QLatin1Char('0'))), bytes);
    }
    const Journal j = loadJournal({{path("R")}, {path("T")}});
    checkAccounts(j);
    QCOMPARE(j.attempts.size(), 1);
    QCOMPARE(j.attempts[0].file(), path("R/1088.tst"));
    QCOMPARE(j.attempts[0].test(), 0);
    // The 1088 shorter files, lengths 0 to 1087, and the three longer ones make 1091 skipped; only
    // the exact length is kept.
    QCOMPARE(j.skipped.size(), whole.size() + 3);
    useEverything(j);
}

void TestJournalDamage::testsCutAtEveryLength()
{
    const TTest t = testRecord(QStringLiteral("Т"), 80);
    const QByteArray whole = bytesOf(t);
    // Every length, straight to the check: only the whole record is a test.
    for (qsizetype n = 0; n <= whole.size(); ++n) {
        // fromRawData shares the bytes of whole instead of copying every prefix, so whole must
        // outlive cut.
        const QByteArray cut = QByteArray::fromRawData(whole.constData(), n);
        // An empty problem means accepted. The check fails both when a prefix is accepted and when
        // the whole record is refused.
        if (testProblem(cut, n).isEmpty() != (n == whole.size()))
            QFAIL(qPrintable(QStringLiteral("length %1").arg(n)));
        // At this length the size alone can't tell a cut test from a result, so the content has to
        // give it away.
        if (n == ResultFileSize)
            QVERIFY(!resultProblem(cut, n).isEmpty());
    }
    // Lengths about each field's edges through the loader, with attempts to match.
    const QList<qsizetype> lengths{0, 1, 2, 33, 34, 35, 36, 37, 1087, 1088, 1089, 1316, 1320, 51378, 102755};
    for (const qsizetype n : lengths)
        writeFile(path(QStringLiteral("T/cut-%1.tst").arg(n)), whole.left(n));
    // Extra bytes after a complete test are tolerated, unlike after a result: this file is the
    // single catalog entry expected below.
    writeFile(path("T/longer.tst"), whole + "tail");
    writeRecord(path("R/a.tst"), resultRecord(QStringLiteral("А"), answersTo(t, {80, 1}, {true, true})));
    const Journal j = loadJournal({{path("R")}, {path("T")}});
    checkAccounts(j);
    QCOMPARE(j.catalog.size(), 1);
    QCOMPARE(j.unusableTests.size(), lengths.size() - 1); // the 1088-byte one looks like a result
    QCOMPARE(j.attempts[0].test(), 0);
    useEverything(j);
}

void TestJournalDamage::randomResults()
{
    // The fixed seed gives the same bytes on every run, so a failure can be repeated and the count
    // limits below hold steadily.
    QRandomGenerator random(20240305);
    const TTest t = testRecord(QStringLiteral("Т"), 12);
    writeRecord(path("T/t.tst"), t);
    const QByteArray sound = bytesOf(resultRecord(QStringLiteral("Петров"),
                                                  answersTo(t, {1, 5, 9, 12}, {true, false, true, true})));
    int n = 0;
    // One counter serves both loops, so the altered records get names from 00501 on and overwrite
    // none of the random files.
    auto name = [&] { return path(QStringLiteral("R/%1.tst").arg(++n, 5, 10, QLatin1Char('0'))); };
    for (int i = 0; i < 500; ++i)
        writeFile(name(), randomBytes(random, ResultFileSize));
    // A sound record with a few bytes changed anywhere: some stay sound.
    for (int i = 0; i < 2000; ++i) {
        QByteArray bytes = sound;
        // One to six writes; they may hit the same place twice or put back the value already
        // there.
        const int changes = 1 + int(random.bounded(6));
        for (int c = 0; c < changes; ++c)
            bytes[random.bounded(int(ResultFileSize))] = char(random.bounded(256));
        writeFile(name(), bytes);
    }
    const Journal j = loadJournal({{path("R")}, {path("T")}});
    checkAccounts(j);
    // More than the 500 purely random files, so some altered records must have been refused as
    // well.
    QVERIFY(j.skipped.size() > 500);
    QVERIFY(j.attempts.size() > 100);
    useEverything(j);
    QString why;
    QVERIFY(!journalXlsx(j, allAttempts(j), Grades{}, &why).isEmpty());
}

void TestJournalDamage::randomTests()
{
    QRandomGenerator random(19991230);
    for (int i = 0; i < 30; ++i) {
        QByteArray bytes = randomBytes(random, TestFileSize);
        if (i % 3 != 0) // most with a count the journal accepts, so their questions are read
            bytes[1] = char(1 + random.bounded(80));
        writeFile(path(QStringLiteral("T/%1.tst").arg(i)), bytes);
    }
    // Attempts that fit some of them: answers counted wrong everywhere, on question 1.
    for (int i = 0; i < 40; ++i) {
        QList<Given> answers;
        // One to five answers, all to question 1: i = 4 gives five, i = 5 gives one again.
        for (int p = 0; p < 1 + i % 5; ++p)
            answers.append({1, 1 + int(random.bounded(4)), false});
        writeRecord(path(QStringLiteral("R/%1.tst").arg(i)), resultRecord(QStringLiteral("У%1").arg(i), answers));
    }
    const Journal j = loadJournal({{path("R")}, {path("T")}});
    checkAccounts(j);
    QCOMPARE(j.catalog.size() + j.unusableTests.size(), 30);
    // Twenty of the thirty files had their count set to 1 to 80; at least fifteen must load, so
    // that random questions really reach the code below.
    QVERIFY(j.catalog.size() >= 15);
    useEverything(j);
    QString why;
    QVERIFY(!journalXlsx(j, allAttempts(j), Grades{}, &why).isEmpty());
}

QTEST_GUILESS_MAIN(TestJournalDamage)
#include "tst_journal_damage.moc"
