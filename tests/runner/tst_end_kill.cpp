// An attempt is one record whatever moment of its end the runner dies at:
// afterwards there is either its results file or its checkpoint as ended,
// never a checkpoint to continue from beside a record; registering again
// never offers the ended attempt, and leaves exactly one results file and one
// text report; the journal and its in-progress view show the attempt once at
// every moment.

#include "AttemptKeeper.h"
#include "Checkpoint.h"
#include "Continuation.h"
#include "Cp1251.h"
#include "DateTimeValue.h"
#include "InProgress.h"
#include "Loader.h"
#include "ProgramDir.h"
#include "RecordFile.h"
#include "Report.h"
#include "TestFiles.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString Fam = QStringLiteral("Кузнецова");
const QString Name = QStringLiteral("Анна");
const QString Otch = QStringLiteral("Сергеевна");

QStringList entries(const QString &dir, const QString &pattern)
{
    return QDir(dir).entryList({pattern}, QDir::Files | QDir::Hidden);
}

// How often the journal and its in-progress view show the attempt, added up.
int timesShown(const QString &rezult, const QString &tests)
{
    const journal::Journal j = journal::loadJournal({{rezult}, {tests}});
    const journal::InProgress p = journal::readInProgress({rezult});
    return int(j.attempts.size() + p.attempts.size());
}

} // namespace

class TestEndKill : public QObject {
    Q_OBJECT
private slots:
    void killedWhileEndingLeavesOneRecord_data();
    void killedWhileEndingLeavesOneRecord();
};

void TestEndKill::killedWhileEndingLeavesOneRecord_data()
{
    QTest::addColumn<QString>("moment");
    QTest::addColumn<bool>("finalName");  // what the kill left
    QTest::addColumn<bool>("temporary");
    QTest::addColumn<bool>("checkpoint");
    // A text report of the attempt is there already (the checkpoint could
    // not be removed after the report was written): none is added.
    QTest::addColumn<bool>("reported");
    QTest::newRow("text report begun") << "reporting" << false << false << true << false;
    QTest::newRow("text report begun, a report there") << "reporting" << false << false << true << true;
    QTest::newRow("temporary file created") << "created" << false << true << true << false;
    QTest::newRow("temporary file whole") << "written" << false << true << true << false;
    QTest::newRow("final name taken") << "named" << true << true << true << false;
    QTest::newRow("report window open") << "report" << true << false << false << false;
}

void TestEndKill::killedWhileEndingLeavesOneRecord()
{
    QFETCH(QString, moment);
    QFETCH(bool, finalName);
    QFETCH(bool, temporary);
    QFETCH(bool, checkpoint);
    QFETCH(bool, reported);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    makeProgramFolders(dir.path());
    setProgramDirForTests(dir.path());
    const QString testPath = dir.filePath(QStringLiteral("Tests/end.tst"));
    const TTest test = sampleTest(12, 6, 20);
    writeTest(testPath, test);
    const QString rezult = rezultDir();

    QProcess driver;
    driver.setProcessChannelMode(QProcess::ForwardedChannels);
    driver.start(QStringLiteral(LAB_END_DRIVER), {dir.path(), testPath, moment});
    QVERIFY(driver.waitForStarted());
    QVERIFY(driver.waitForFinished(60000));
    // Killed, not ended by itself: the moment came.
    QCOMPARE(driver.exitStatus(), QProcess::CrashExit);

    // What the kill left says which moment it hit.
    const QStringList finals = entries(rezult, QStringLiteral("*.tst"));
    const QStringList temps = entries(rezult, QStringLiteral(".lab-*"));
    const QStringList chk = entries(rezult, QStringLiteral("*.chk"));
    QCOMPARE(finals.size(), finalName ? 1 : 0);
    QCOMPARE(temps.size(), temporary ? 1 : 0);
    QCOMPARE(chk.size(), checkpoint ? 1 : 0);
    TRezult ended = zeroRecord<TRezult>();
    if (checkpoint) {
        // The checkpoint left is the ended attempt with its record, never one to continue.
        const checkpoint::Read read = checkpoint::readFile(rezult + QLatin1Char('/') + chk.first());
        QVERIFY2(read.status == checkpoint::Status::Ok, qPrintable(read.reason));
        QCOMPARE(read.cp.State, AttemptState::Ended);
        QCOMPARE(read.cp.Rezult.DanoOtvetov, 3);
        ended = read.cp.Rezult;
    }
    QByteArray planted;
    if (reported) {
        // As a report written on a share gets the computer's name added.
        const QString path = Report::textReportPath(reportDir(), ended, fromDateTimeValue(ended.DataTest).time);
        planted = "written before";
        QFile file(path.chopped(4) + QStringLiteral("_kab12-pc03-1f2e.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(planted) == planted.size());
    }
    QCOMPARE(timesShown(rezult, dir.filePath(QStringLiteral("Tests"))), 1);

    // The student registers again: nothing is offered, and one record stays.
    for (int again = 0; again < 2; ++again) {
        const continuation::Found found =
            continuation::find(rezult, reportDir(), Fam, Name, Otch, test, AttemptKeeper::accountName());
        QCOMPARE(found.kind, continuation::Found::Kind::None);
        QCOMPARE(entries(rezult, QStringLiteral("*.chk")), QStringList());
        // A temporary file left holds no record (killed before its bytes were written).
        for (const QString &temp : entries(rezult, QStringLiteral(".lab-*")))
            QCOMPARE(QFileInfo(rezult + QLatin1Char('/') + temp).size(), 0);
        const QStringList records = entries(rezult, QStringLiteral("*.tst"));
        QCOMPARE(records.size(), 1);
        QFile file(rezult + QLatin1Char('/') + records.first());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QCOMPARE(bytes.size(), 1088);
        if (checkpoint)
            QCOMPARE(bytes, QByteArray(reinterpret_cast<const char *>(&ended), sizeof ended));
        QCOMPARE(timesShown(rezult, dir.filePath(QStringLiteral("Tests"))), 1);
        // One text report too, naming the account the attempt ran under.
        const QStringList reports = entries(reportDir(), QStringLiteral("Rezult_*.txt"));
        QCOMPARE(reports.size(), 1);
        QFile report(reportDir() + QLatin1Char('/') + reports.first());
        QVERIFY(report.open(QIODevice::ReadOnly));
        const QByteArray reportBytes = report.readAll();
        if (reported) {
            QCOMPARE(reportBytes, planted);
            continue;
        }
        const QString text = Cp1251::decode(reportBytes);
        QVERIFY2(text.contains(QStringLiteral("Тест прошел: ") + Fam) && text.contains(QStringLiteral("Учётная запись: ")),
                 qPrintable(text));
    }
    setProgramDirForTests(QString());
}

QTEST_MAIN(TestEndKill)
#include "tst_end_kill.moc"
