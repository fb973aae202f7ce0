// The runner killed with SIGKILL at random moments of one attempt, many times:
// each time, registering again offers to continue, with the same draw, every
// answer of the last checkpoint written, the position and the time kept.

#include "AttemptKeeper.h"
#include "CheckpointSummary.h"
#include "Continuation.h"
#include "ProgramDir.h"
#include "RecordingDisplay.h"
#include "TestFiles.h"

#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

const QString Fam = QStringLiteral("Кузнецова");
const QString Name = QStringLiteral("Анна");
const QString Otch = QStringLiteral("Сергеевна");

struct Log {
    QString first;                 // "begun new" or "resumed <serial> <summary>"
    QMap<quint64, QString> states; // serial -> summary handed to the writer
    quint64 lastWritten = 0;
};

Log readLog(const QString &path)
{
    Log log;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return log;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray &raw : lines) {
        const QString line = QString::fromUtf8(raw);
        if (line.startsWith(QLatin1String("state "))) {
            const qsizetype blank = line.indexOf(QLatin1Char(' '), 6);
            log.states.insert(line.mid(6, blank - 6).toULongLong(), line.mid(blank + 1));
        } else if (line.startsWith(QLatin1String("written "))) {
            log.lastWritten = std::max(log.lastWritten, line.mid(8).toULongLong());
        } else if (!line.isEmpty() && log.first.isEmpty()) {
            log.first = line;
        }
    }
    return log;
}

int writtenCount(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return int(file.readAll().count("\nwritten "));
}

} // namespace

class TestCheckpointKill : public QObject {
    Q_OBJECT
private slots:
    void killedAtRandomMomentsAlwaysContinues();
};

void TestCheckpointKill::killedAtRandomMomentsAlwaysContinues()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    makeProgramFolders(dir.path());
    setProgramDirForTests(dir.path());
    const QString testPath = dir.filePath(QStringLiteral("Tests/kill.tst"));
    const TTest test = sampleTest(40, 25, 90);
    writeTest(testPath, test);
    // The attempt's one checkpoint, whatever name it drew.
    const auto checkpointPath = [] {
        const QStringList chk = QDir(rezultDir()).entryList({QStringLiteral("*.chk")}, QDir::Files);
        return chk.size() == 1 ? rezultDir() + QLatin1Char('/') + chk.first() : QString();
    };

    QRandomGenerator random(20261216);
    constexpr int Kills = 30;
    QString order;    // the draw of the first run, which every continuation keeps
    quint64 lastSerial = 0;
    for (int round = 1; round <= Kills; ++round) {
        const QString logPath = dir.filePath(QStringLiteral("log%1.txt").arg(round));
        QProcess driver;
        driver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        driver.start(QStringLiteral(LAB_CHECKPOINT_DRIVER),
                     {dir.path(), testPath, QString::number(round), logPath});
        QVERIFY(driver.waitForStarted());
        // A random moment: after a random number of checkpoints written, and
        // a random fraction of a millisecond or a few more.
        const int writes = int(random.bounded(1, 25));
        QTRY_VERIFY_WITH_TIMEOUT(writtenCount(logPath) >= writes || driver.state() == QProcess::NotRunning, 60000);
        QCOMPARE(driver.state(), QProcess::Running);
        ::usleep(random.bounded(3000u));
        ::kill(pid_t(driver.processId()), SIGKILL);
        QVERIFY(driver.waitForFinished());
        QCOMPARE(driver.exitStatus(), QProcess::CrashExit);

        const Log log = readLog(logPath);
        // The run took up the checkpoint the previous kill left, not a new draw.
        if (round == 1)
            QCOMPARE(log.first, QStringLiteral("begun new"));
        else
            QVERIFY2(log.first.startsWith(QStringLiteral("resumed %1 ").arg(lastSerial)),
                     qPrintable(log.first));

        // The checkpoint is whole, at least as new as the last one reported
        // written, and holds exactly what was handed over under its serial.
        const QString chk = checkpointPath();
        QVERIFY(!chk.isEmpty());
        const checkpoint::Read read = checkpoint::readFile(chk);
        QVERIFY2(read.status == checkpoint::Status::Ok, qPrintable(read.reason));
        QVERIFY(read.cp.Serial >= log.lastWritten);
        QVERIFY(log.states.contains(read.cp.Serial));
        QCOMPARE(checkpointSummary(read.cp), log.states.value(read.cp.Serial));
        QCOMPARE(read.cp.Continuations, round - 1);
        const QString drawn = checkpointSummary(read.cp).section(QStringLiteral("order="), 1).section(QLatin1Char(' '), 0, 0);
        if (round == 1)
            order = drawn;
        QCOMPARE(drawn, order);
        lastSerial = read.cp.Serial;

        // Registering again offers it, and continuing brings it all back.
        const continuation::Found found = continuation::find(rezultDir(), reportDir(), Fam, Name, Otch, test, AttemptKeeper::accountName());
        QCOMPARE(found.kind, continuation::Found::Kind::Offer);
        QCOMPARE(found.cp.Serial, read.cp.Serial);
        RecordingDisplay display;
        Attempt attempt(display, 1);
        QVERIFY(!attempt.loadTest(testPath));
        attempt.resume(continuation::kept(found.cp));
        AttemptKeeper again(attempt, {Fam, Name, Otch}, QStringLiteral("kill.tst"), rezultDir(), found.cp);
        QCOMPARE(checkpointSummary(again.snapshot()), checkpointSummary(found.cp));
        QCOMPARE(display.selected, found.cp.Selected);
        QCOMPARE(display.questionText, QStringLiteral("Вопрос %1").arg(found.cp.Poryadok[found.cp.Tek - 1]));
        QCOMPARE(display.time, QStringLiteral("%1 : %2 : %3")
                                   .arg(found.cp.ClockSeconds / 3600)
                                   .arg(found.cp.ClockSeconds / 60 % 60)
                                   .arg(found.cp.ClockSeconds % 60));
        QVERIFY(attempt.clockRunning());
    }
    // One attempt, one checkpoint, whatever the kills cut.
    QCOMPARE(QDir(rezultDir()).entryList({QStringLiteral("*.chk")}, QDir::Files | QDir::Hidden).size(), 1);
    setProgramDirForTests(QString());
}

QTEST_GUILESS_MAIN(TestCheckpointKill)
#include "tst_checkpoint_kill.moc"
