/*
 * Tests how a student's interrupted attempt is kept on disk and taken up again, from the byte
 * format up to the registration and testing windows. Most tests plant a checkpoint built by
 * keptAttempt, drive the windows with simulated clicks, then compare the files, the recorded
 * messages and the keeper's snapshot with expected values. The tests share one temporary program
 * folder, one sample test and the global keeperNow, so init and cleanup reset the folder, that
 * time and the recorded messages around each test. Checkpoints reach the disk through a writer
 * that works in the background, so a test calls flush() before it reads a live attempt's file.
 */
#include "AttemptKeeper.h"
#include "Checkpoint.h"
#include "CheckpointSummary.h"
#include "Continuation.h"
#include "Cp1251.h"
#include "DateTimeValue.h"
#include "FileBytes.h"
#include "FileDialog.h"
#include "FileSizeLimit.h"
#include "LocalExam.h"
#include "ReportFiles.h"
#include "MessageBox.h"
#include "Otchet.h"
#include "ProgramDir.h"
#include "RecordingDisplay.h"
#include "RussianNumber.h"
#include "RegimTesta.h"
#include "Registraciy.h"
#include "TestFiles.h"
#include "Ticker.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <climits>
#include <cmath>
#include <cstring>
#include <functional>

using MessageBox::Answer;

namespace {

const QString Fam = QStringLiteral("Орлова");
const QString Name = QStringLiteral("Мария");
const QString Otch = QStringLiteral("Петровна");

// The keeper's moment of now: the student registers again this long after a
// planted checkpoint was kept (by default the system's now).
QDateTime keeperNow;
// Long enough that a planted attempt counts as interrupted: at 10 or 20 seconds the tests below
// expect it to be reported as still going on at the other computer.
constexpr int RegisteredAfterSeconds = 61;

// A kept attempt of Орлова at the test: 6 of 8 positions, position 3 the current
// one with variant 2 selected, answers at 1 and 2, the clock at `seconds`.
TCheckpoint keptAttempt(const TTest &test, qint64 seconds)
{
    // The base of the planted checkpoints. The tests change a field or two of it, so the rest must
    // stay valid to the decoder, or a row would fail for the wrong reason.
    TCheckpoint cp;
    // Zeroing the whole structure matters beyond tidiness: the decoder refuses nonzero draw
    // entries past Kol and answers past DanoOtvetov. It also gives two calls with the same
    // arguments the same encoded bytes.
    std::memset(&cp, 0, sizeof cp);
    cp.Serial = 41;
    // The bytes a0 to af appear as hexadecimal digits at the end of the file name, which makes the
    // expected name easy to write out.
    for (int i = 0; i < AttemptIdSize; ++i)
        cp.AttemptId[i] = std::uint8_t(0xa0 + i);
    cp.Fam.assign(Fam);
    cp.Name.assign(Name);
    cp.Otch.assign(Otch);
    cp.TestFile.assign(QStringLiteral("t.tst"));
    cp.NameTest = test.NameTest;
    cp.Computer.assign(QStringLiteral("kab12-pc07"));
    // The account that runs the tests, the same value they pass to continuation::find.
    cp.Account.assign(AttemptKeeper::accountName());
    // The digest ties the checkpoint to the test's contents: changing one right answer gives
    // another digest and so another file name.
    const QByteArray digest = checkpoint::testDigest(test);
    std::memcpy(cp.TestDigest, digest.constData(), CheckpointDigestSize);
    cp.Kol = test.Kol;
    cp.KolMin = test.KolMin;
    // Eight different question numbers out of the sample's ten. The loop below reads Kol of them,
    // so a test with Kol above 8 would read past this array.
    const int order[] = {7, 2, 9, 4, 1, 10, 3, 5};
    for (int p = 0; p < cp.Kol; ++p)
        cp.Poryadok[p] = order[p];
    cp.Tek = 3;
    // Three answers are counted but two are stored. The third is the selection at the current
    // position, which holds question 9, and it becomes an answer when the attempt moves on or
    // ends.
    cp.DanoOtvetov = 3;
    cp.Selected = 2;
    cp.Otvety[0] = {7, rightAnswer(7), 1, {}};
    // Answer 1 to question 2 is wrong in the sample test, and the report expected later depends on
    // it: two right answers of three make 66,67 %.
    cp.Otvety[1] = {2, 1, rightAnswer(2) == 1, {}};
    cp.ClockSeconds = seconds;
    cp.Started = toDateTimeValue(QDateTime(QDate(2026, 12, 16), QTime(9, 0, 0)));
    // Saved and SavedUtcMs must name the same moment, once as a local time and once in UTC
    // milliseconds. ClockSeconds is set on its own and need not equal the 12 min 5 s between
    // Started and Saved.
    cp.Saved = toDateTimeValue(QDateTime(QDate(2026, 12, 16), QTime(9, 12, 5)));
    cp.SavedUtcMs = QDateTime(QDate(2026, 12, 16), QTime(9, 12, 5)).toMSecsSinceEpoch();
    return cp;
}

// The name of the attempt keptAttempt makes.
QString keptName(const TTest &test)
{
    // The clock is not part of the name, so 0 seconds serves for any planted attempt.
    return checkpoint::fileName(keptAttempt(test, 0));
}

} // namespace

// Qt Test runs init before and cleanup after each test and each data row, so nothing a test leaves
// in the program folder reaches the next one. The window tests run the real registration and
// testing forms, with message boxes and file dialogs answered in advance.
class TestCheckpoint : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void roundTripAndForm();
    void nameIsTheSameOnEveryComputer();
    // A slot ending in _data is not a test: Qt Test calls it first to fill the table of rows, then
    // runs the slot of the same name once for each row.
    void damagedForeignOrFuture_data();
    void damagedForeignOrFuture();
    void cutWriteLeavesThePreviousWhole();
    void onlyTheLatestWaitingBytesAreWritten();
    void keptAfterEveryMoveAndEvery15Seconds();
    void continuedWithYes();
    void newAttemptWithNo();
    void timeRanOutWhileInterrupted();
    void damagedCheckpointIsIgnored();
    void attemptGoingOnElsewhereIsSaid_data();
    void attemptGoingOnElsewhereIsSaid();
    void folderThatRefusesTheCheckpointIsToldOnce();
    void plantedFileUnderTheNameIsLeftAlone();
    void attemptMovedToAnotherComputer_data();
    void attemptMovedToAnotherComputer();
    void noBesideAnAttemptGoingOnElsewhere();

private:
    QString writeTestFile(const TTest &t);
    void putCheckpoint(const TCheckpoint &cp);
    // Registers Орлова for the test; `during` runs inside the testing window.
    void registerAndRun(const std::function<void(TFormRegimTesta *)> &during,
                        const QString &fam = Fam);
    QString textReport() const;

    QTemporaryDir m_dir;
    // Ten questions, eight of them drawn for an attempt, and a limit of 10 minutes, which is the
    // 600 seconds used in the sums below.
    TTest m_test = sampleTest(10, 8, 10);
};

void TestCheckpoint::initTestCase()
{
    // The attempt's keeper runs in this process, with the window's clock.
    LocalExam::Settings settings;
    // The lambda reads keeperNow at each call, so a test can move the keeper's time after the
    // settings are installed.
    settings.now = [] { return keeperNow.isValid() ? keeperNow : QDateTime::currentDateTime(); };
    LocalExam::install(settings);
    QLocale::setDefault(QLocale(QStringLiteral("ru_RU")));
    // In manual mode the clock moves when a test calls TimerTestTimer, one second a call, so
    // expected times are exact and do not depend on how fast the test runs.
    Ticker::setManualForTests(true);
}

void TestCheckpoint::init()
{
    QVERIFY(m_dir.isValid());
    setProgramDirForTests(m_dir.path());
    makeProgramFolders(m_dir.path());
    // putCheckpoint leaves a fixed time here. Without the reset the next test would run at that
    // moment instead of the system's.
    keeperNow = QDateTime();
    MessageBox::setTestMode(true);
    FileDialog::setTestMode(true);
}

void TestCheckpoint::cleanup()
{
    // Drops messages a test did not take, or they would be counted in the next test.
    MessageBox::takeShown();
    setProgramDirForTests(QString());
    // removeRecursively deletes the folder itself as well as its contents, while m_dir goes on
    // naming the same path. So the empty folder is made again, and init then fills in the
    // program's subfolders.
    QDir(m_dir.path()).removeRecursively();
    QDir().mkpath(m_dir.path());
}

// The name t.tst must match TestFile in keptAttempt. The file is written anew for each
// registration with the same contents, so its digest still fits the planted checkpoint.
QString TestCheckpoint::writeTestFile(const TTest &t)
{
    const QString path = m_dir.filePath(QStringLiteral("Tests/t.tst"));
    writeTest(path, t);
    return path;
}

// Plants a checkpoint under its proper name, then sets the file's time and the keeper's time to
// fit it. A failed QVERIFY here marks the test as failed but returns from this helper alone, so
// the calling test runs on.
void TestCheckpoint::putCheckpoint(const TCheckpoint &cp)
{
    const QString path = rezultDir() + QLatin1Char('/') + checkpoint::fileName(cp);
    replaceFile(path, checkpoint::encode(cp));
    // Written when the checkpoint says, as the runner does.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // This must follow the write, which would itself set the time to the present. The file's time
    // counts when an interruption is measured, and QFile can change it on an open file.
    QVERIFY(file.setFileTime(checkpoint::savedLocal(cp), QFileDevice::FileModificationTime));
    // The interruption counts on the attempt's clock: a minute and a second.
    keeperNow = checkpoint::savedLocal(cp).addSecs(RegisteredAfterSeconds);
}

// Fills in the registration form and presses the button. The call returns once the testing window
// has closed, so `during` must close it or arrange for that, with reject() or through the report's
// exit button.
void TestCheckpoint::registerAndRun(const std::function<void(TFormRegimTesta *)> &during,
                                    const QString &fam)
{
    TFormVxod w;
    w.show();
    w.EditFam->setText(fam);
    w.EditName->setText(Name);
    w.EditOtch->setText(Otch);
    FileDialog::setNextFileName(writeTestFile(m_test));
    // Queued before the click because the click does not return while the testing window is open:
    // the timer fires in that window's event loop. Capturing locals by reference works for the
    // same reason, since they outlive the callback.
    QTimer::singleShot(0, this, [&] {
        TFormRegimTesta *t = w.FormRegimTesta;
        QVERIFY(t && t->isVisible());
        during(t);
    });
    QTest::mouseClick(w.ButtonNext, Qt::LeftButton);
}

// Gives an empty string unless there is exactly one report. A missing report and a second,
// unexpected one therefore both fail the caller's comparison.
QString TestCheckpoint::textReport() const
{
    const QStringList reports =
        QDir(m_dir.path()).entryList({QStringLiteral("Rezult_*.txt")}, QDir::Files);
    return reports.size() == 1 ? Cp1251::decode(fileBytes(m_dir.filePath(reports.first())))
                               : QString();
}

void TestCheckpoint::roundTripAndForm()
{
    const TCheckpoint cp = keptAttempt(m_test, 125);
    const QByteArray bytes = checkpoint::encode(cp);
    QCOMPARE(bytes.size(), 3728); // never taken for a 1088-byte results file
    QCOMPARE(bytes.left(8), QByteArray("LABATTCH"));
    // The signature fills bytes 0 to 7 and the format version bytes 8 to 11, lowest byte first, so
    // these four bytes read as 2. The rows for other versions change byte 8.
    QCOMPARE(bytes.mid(8, 4), QByteArray("\x02\x00\x00\x00", 4));
    const QString name = checkpoint::fileName(cp);
    QVERIFY(name.startsWith(QStringLiteral("орлова_")));
    QVERIFY(name.endsWith(QStringLiteral("_a0a1a2a3a4a5a6a7a8a9aaabacadaeaf.chk")));
    const checkpoint::Read read = checkpoint::decode(bytes, name);
    QVERIFY2(read.status == checkpoint::Status::Ok, qPrintable(read.reason));
    // The summary covers the position, the answers, the selection and the clock. Computer and
    // Account are compared separately below.
    QCOMPARE(checkpointSummary(read.cp), checkpointSummary(cp));
    QCOMPARE(read.cp.Computer.text(), QStringLiteral("kab12-pc07"));
    QCOMPARE(read.cp.Account.text(), AttemptKeeper::accountName());
    // 600 seconds allowed less 125 used leaves 475.
    QCOMPARE(checkpoint::secondsLeft(read.cp), 600 - 125);
}

void TestCheckpoint::nameIsTheSameOnEveryComputer()
{
    const QByteArray digest = checkpoint::testDigest(m_test);
    const QString prefix = checkpoint::namePrefix(Fam, Name, Otch, digest);
    QVERIFY(keptName(m_test).startsWith(prefix));
    // Typed again, with other blanks and letter case: the same student at the same test.
    QCOMPARE(checkpoint::namePrefix(QStringLiteral(" орлова "), QStringLiteral("МАРИЯ"),
                                    QStringLiteral("Петровна  "), digest),
             prefix);
    // Another student, another patronymic, another test: another prefix.
    TTest other = m_test;
    // Gives another valid answer in the range 1 to 4 whatever the old one was: 1 becomes 2, and 4
    // becomes 1. A single changed answer is enough to make it a different test.
    other.vopros(1).PravOtvet = other.vopros(1).PravOtvet % 4 + 1;
    const QStringList others{
        checkpoint::namePrefix(Fam, QStringLiteral("Анна"), Otch, digest),
        checkpoint::namePrefix(Fam, Name, QStringLiteral("Павловна"), digest),
        checkpoint::namePrefix(Fam, Name, Otch, checkpoint::testDigest(other)),
        // The parts are kept apart: "Орлова Мария" + "" is not "Орлова" + "Мария".
        checkpoint::namePrefix(Fam, Name + Otch, QString(), digest)};
    // Checked in both directions: if one prefix began with the other, a lookup by the shorter one
    // could pick up the other student's file.
    for (const QString &o : others)
        QVERIFY2(!o.startsWith(prefix) && !prefix.startsWith(o), qPrintable(o));
    // Each attempt its own name.
    TCheckpoint another = keptAttempt(m_test, 0);
    // A new identifier changes the end of the name and leaves the prefix, so several attempts of
    // one student at one test can lie side by side and still be found together.
    checkpoint::drawAttemptId(another);
    QVERIFY(checkpoint::fileName(another).startsWith(prefix));
    QVERIFY(checkpoint::fileName(another) != keptName(m_test));
}

// Each row gives the bytes, the name they are read under, the expected status and a piece of the
// expected reason. The rows also fix the order of the checks: signature, then version, then
// length, then checksum, and the contents last.
void TestCheckpoint::damagedForeignOrFuture_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("reason");

    const QString name = keptName(m_test);
    const TCheckpoint cp = keptAttempt(m_test, 60);
    const QByteArray good = checkpoint::encode(cp);
    // Changes one byte of a copy and leaves the stored checksum as it was. The contents rows
    // further down encode a changed structure instead, so their checksum fits.
    const auto withByte = [&](int at, char value) {
        QByteArray b = good;
        b[at] = value;
        return b;
    };
    // Without the signature the bytes are not a checkpoint at all, which is a different status
    // from a damaged one. Empty input must end here and not be read as a header.
    QTest::newRow("empty") << QByteArray() << name << int(checkpoint::Status::NotCheckpoint) << "подпись";
    QTest::newRow("results file")
        << QByteArray(1088, '\0') << name << int(checkpoint::Status::NotCheckpoint) << "подпись";
    // Twelve bytes is the shortest cut that still holds the signature and the version, so the
    // length is what is reported. 3727 is one byte short of whole.
    for (const int length : {12, 1000, 2552, 3696, 3727})
        QTest::addRow("cut at %d", length) << good.left(length) << name
                                           << int(checkpoint::Status::Damaged)
                                           << QStringLiteral("длина %1 вместо 3728").arg(russianBytes(length));
    // The rows above build the expected text with russianBytes, so a wrong word form there would
    // match itself. This row writes the form out: 3722 ends in 22 and takes «байта».
    QTest::newRow("cut at 3722") << good.left(3722) << name << int(checkpoint::Status::Damaged)
                                 << "длина 3722 байта вместо 3728";
    QTest::newRow("a byte more") << good + 'x' << name << int(checkpoint::Status::Damaged) << "длина";
    // Flipping one bit with XOR is sure to change the byte whatever it holds. The offsets lie
    // after the first 12 bytes and the length stays right, so the checksum is the check that
    // answers.
    for (const int at : {30, 1200, 1600, 2570, 3000, 3700})
        QTest::addRow("byte %d changed", at) << withByte(at, char(good.at(at) ^ 0x10)) << name
                                             << int(checkpoint::Status::Damaged) << "контрольная сумма";
    // The checksum no longer fits here either, yet the answer is the newer version: the version
    // has to be looked at first, because a later format may be laid out differently.
    QTest::newRow("version 3") << withByte(8, 3) << name << int(checkpoint::Status::FutureVersion)
                               << "более новой версией";
    // Also cut to 2552 bytes, to show that an old version is named as such and not reported as a
    // wrong length.
    QTest::newRow("version 1") << withByte(8, 1).left(2552) << name
                               << int(checkpoint::Status::Damaged) << "старой версией программы (версия 1)";
    QTest::newRow("version 0") << withByte(8, 0) << name << int(checkpoint::Status::Damaged)
                               << "старой версией программы (версия 0)";
    TCheckpoint badTek = cp;
    // The draw has 8 positions, so 9 is the first value past it. encode computes a fresh checksum,
    // which lets the decoder get as far as this field.
    badTek.Tek = 9;
    QTest::newRow("position past the draw") << checkpoint::encode(badTek) << name
                                            << int(checkpoint::Status::Damaged) << "номер текущего";
    TCheckpoint twice = cp;
    twice.Poryadok[1] = twice.Poryadok[0];
    QTest::newRow("question drawn twice") << checkpoint::encode(twice) << name
                                          << int(checkpoint::Status::Damaged) << "порядок";
    // The bytes are whole and the name alone is wrong. section with -1 takes the part after the
    // last underscore, the identifier with .chk, and puts it behind another student's prefix.
    QTest::newRow("another student's name")
        << good << checkpoint::namePrefix(QStringLiteral("Иванов"), Name, Otch, checkpoint::testDigest(m_test))
                       + name.section(QLatin1Char('_'), -1)
        << int(checkpoint::Status::Foreign) << "чужой";
    TCheckpoint otherAttempt = cp;
    // Turns the first identifier byte from a0 to a1, so the contents disagree with a name that
    // still says a0.
    otherAttempt.AttemptId[0] ^= 1;
    QTest::newRow("another attempt's name") << checkpoint::encode(otherAttempt) << name
                                            << int(checkpoint::Status::Foreign) << "чужой";

    // What no runner writes, each with its checksum right.
    struct Impossible {
        const char *row;
        std::function<void(TCheckpoint &)> change;
        const char *reason;
    };
    // Several values sit just past a limit: 601 seconds on a clock of 600, Poryadok[8] after a
    // draw of 8, Otvety[5] after 3 answers. The values near the ends of the integer types must be
    // refused before any sum is done with them: 61 seconds of interruption added to INT64_MAX - 3
    // would overflow.
    const Impossible impossible[] = {
        {"saved near the lowest time", [](TCheckpoint &c) { c.SavedUtcMs = INT64_MIN + 5; }, "время"},
        {"saved in the year 2300", [](TCheckpoint &c) { c.SavedUtcMs = 10400000000000LL; }, "время"},
        {"continued INT32_MAX times", [](TCheckpoint &c) { c.Continuations = INT32_MAX; }, "недопустимые"},
        {"clock near INT64_MAX", [](TCheckpoint &c) { c.ClockSeconds = INT64_MAX - 3; }, "часах"},
        {"clock of 10^18 s", [](TCheckpoint &c) { c.ClockSeconds = 1000000000000000000LL; }, "часах"},
        {"clock past the limit", [](TCheckpoint &c) { c.ClockSeconds = 601; }, "часах"},
        {"clock below zero", [](TCheckpoint &c) { c.ClockSeconds = -1; }, "часах"},
        {"question number 0", [](TCheckpoint &c) { c.Poryadok[4] = 0; }, "порядок"},
        {"question 81", [](TCheckpoint &c) { c.Poryadok[4] = 81; }, "порядок"},
        {"a draw entry past Kol", [](TCheckpoint &c) { c.Poryadok[8] = 6; }, "порядок"},
        {"an answer 5", [](TCheckpoint &c) { c.Otvety[0].Otvet = 5; }, "ответы"},
        {"an answer for another question", [](TCheckpoint &c) { c.Otvety[1].NomerVoprosa = 3; }, "ответы"},
        {"an answer past DanoOtvetov", [](TCheckpoint &c) { c.Otvety[5] = {10, 1, 0, {}}; }, "ответы"},
        {"Verno 2", [](TCheckpoint &c) { c.Otvety[0].Verno = 2; }, "ответы"},
        {"saved a day before the start", [](TCheckpoint &c) { c.Saved = c.Started - 1; }, "время"},
        {"started not a number", [](TCheckpoint &c) { c.Started = std::nan(""); }, "время"},
        {"started in 1950", [](TCheckpoint &c) { c.Started = 18264; }, "время"},
        {"serial 0", [](TCheckpoint &c) { c.Serial = 0; }, "номер записи"},
        {"state 3", [](TCheckpoint &c) { c.State = AttemptState(3); }, "состояние"},
        {"no surname", [](TCheckpoint &c) { c.Fam.Length = 0; }, "имена"},
        {"test file with a folder", [](TCheckpoint &c) { c.TestFile.assign(QStringLiteral("../t.tst")); }, "имена"},
        {"test's name of 40 bytes", [](TCheckpoint &c) { c.NameTest.Length = 40; }, "имена"},
        {"a result while running", [](TCheckpoint &c) { c.Rezult.DanoOtvetov = 3; }, "результат"},
        {"interrupted but never continued", [](TCheckpoint &c) { c.Interrupted = c.Saved; }, "перерыва"},
    };
    for (const Impossible &i : impossible) {
        // A fresh copy for each row, so that one change does not carry over into the next.
        TCheckpoint changed = cp;
        i.change(changed);
        // The name is made from the changed checkpoint. Otherwise a row that alters the surname
        // could be refused as another student's file before its contents were looked at.
        QTest::newRow(i.row) << checkpoint::encode(changed) << checkpoint::fileName(changed)
                             << int(checkpoint::Status::Damaged) << i.reason;
    }
}

// Decodes the row directly, then puts the same bytes in the results folder and searches as
// registration does. The reason is matched by a fragment, so its full wording can change without
// breaking the rows.
void TestCheckpoint::damagedForeignOrFuture()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, fileName);
    QFETCH(int, status);
    QFETCH(QString, reason);
    const checkpoint::Read read = checkpoint::decode(bytes, fileName);
    QCOMPARE(int(read.status), status);
    QVERIFY2(read.reason.contains(reason), qPrintable(read.reason));

    // The runner then offers nothing and a new attempt starts as always.
    writeBytes(rezultDir() + QLatin1Char('/') + fileName, bytes);
    QCOMPARE(continuation::find(rezultDir(), reportDir(), Fam, Name, Otch, m_test, AttemptKeeper::accountName()).kind,
             continuation::Found::Kind::None);
}

void TestCheckpoint::cutWriteLeavesThePreviousWhole()
{
    const QString path = rezultDir() + QStringLiteral("/cut.chk");
    TCheckpoint before = keptAttempt(m_test, 30);
    replaceFile(path, checkpoint::encode(before));
    // The clock and the serial differ from the first checkpoint, so a comparison of bytes can tell
    // which of the two is on disk.
    TCheckpoint after = before;
    after.Tek = 3;
    after.ClockSeconds = 45;
    after.Serial = 42;
    const QByteArray newer = checkpoint::encode(after);
    // Every length the new bytes can be cut at, by a file-size limit as a full
    // disk would: each write fails, and the previous checkpoint stays whole.
    for (int limit = 0; limit < newer.size(); limit += (limit < 16 || limit > 2500 ? 1 : 37)) {
        {
            // The limit lasts as long as this object. The braces end it before the checks that
            // follow, and the last write of the test needs all 3728 bytes to go through.
            FileSizeLimit cut{rlim_t(limit)};
            QVERIFY(cut.isSet());
            QVERIFY_THROWS_EXCEPTION(FileError, replaceFile(path, newer));
        }
        QCOMPARE(fileBytes(path), checkpoint::encode(before));
    }
    // Hidden files are listed too, so a temporary file left behind by one of the failed writes
    // would show up here.
    QCOMPARE(QDir(rezultDir()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("cut.chk")});
    replaceFile(path, newer);
    QCOMPARE(fileBytes(path), newer);
}

// While one write is under way, a newly submitted checkpoint replaces the one that is waiting. A
// slow share then costs the states in between, but never holds back the latest.
void TestCheckpoint::onlyTheLatestWaitingBytesAreWritten()
{
    // The two semaphores let the test steer the writer: entered tells that a write has begun, and
    // release allows it to finish.
    QSemaphore entered, release;
    QList<QByteArray> written;
    std::mutex mutex;
    CheckpointWriter writer(QStringLiteral("unused"), [&](const QString &, const QByteArray &bytes) {
        entered.release();
        release.acquire();
        std::lock_guard lock(mutex);
        written << bytes;
    });
    writer.submit(1, "first");
    entered.acquire(); // the first write runs and hangs, as on a slow share
    writer.submit(2, "second");
    writer.submit(3, "third");
    writer.submit(4, "fourth");
    // One permit is for the write that hangs and one for "fourth". If "second" or "third" were
    // written as well, a further write would wait for a permit that never comes, and flush would
    // not return.
    release.release(2);
    writer.flush();
    QCOMPARE(written, (QList<QByteArray>{"first", "fourth"}));
    // After stop a submission is dropped, and flush must still return instead of waiting for it.
    writer.stop();
    writer.submit(5, "after the end");
    writer.flush();
    QCOMPARE(written.size(), 2);
}

// Compares the file with the keeper's own snapshot after each kind of move, then checks that ticks
// alone cause a write at the 15th second and not before.
void TestCheckpoint::keptAfterEveryMoveAndEvery15Seconds()
{
    auto w = TFormRegimTesta::open(
        Registration{writeTestFile(m_test), Fam, Name, Otch}, nullptr);
    w->show();
    AttemptKeeper *keeper = LocalExam::lastServer()->keeper();
    QVERIFY(keeper);
    // Flushing first makes sure that the last submitted checkpoint is on disk. If the file cannot
    // be read, the reason is returned in place of the summary, so the failed comparison shows it.
    const auto onDisk = [&] {
        keeper->flush();
        const checkpoint::Read read = checkpoint::readFile(keeper->path());
        return read.status == checkpoint::Status::Ok ? checkpointSummary(read.cp) : read.reason;
    };
    const auto now = [&] { return checkpointSummary(keeper->snapshot()); };
    QCOMPARE(onDisk(), now()); // from the first question on
    QTest::mouseClick(w->RadioButtonVar[2], Qt::LeftButton);
    QCOMPARE(onDisk(), now());
    QTest::mouseClick(w->SpeedButtonNext, Qt::LeftButton);
    QCOMPARE(onDisk(), now());
    // Button index 2 is variant 3. Moving on makes position 2 current and counts a second answer,
    // while the selected variant stays at 3.
    QVERIFY(onDisk().contains(QStringLiteral("tek=2 dano=2 sel=3")));
    // The buttons are numbered from 0, so this goes back to position 1.
    QTest::mouseClick(w->SpeedButton[0], Qt::LeftButton);
    QCOMPARE(onDisk(), now());
    const QString afterMoves = onDisk();
    for (int tick = 1; tick <= 14; ++tick)
        w->TimerTestTimer();
    QCOMPARE(onDisk(), afterMoves); // ticks between the 15th seconds write nothing
    // The 15th tick brings the clock to 15 seconds and writes the checkpoint without any move by
    // the student.
    w->TimerTestTimer();
    QVERIFY(onDisk().contains(QStringLiteral(" sec=15 ")));
    QCOMPARE(onDisk(), now());
}

// Follows an attempt from the planted file through «Да», one more answer and the end of the test,
// to the results file and the text report.
void TestCheckpoint::continuedWithYes()
{
    const TCheckpoint cp = keptAttempt(m_test, 8 * 60 + 20); // 1 min 40 s left
    putCheckpoint(cp);
    QString summary;
    // Set before registering, because the question comes up during the click in registerAndRun.
    // The next answer, for ending the test, is set once this one has been used.
    MessageBox::setNextAnswer(Answer::Yes); // continue
    registerAndRun([&](TFormRegimTesta *t) {
        Attempt &a = t->attempt();
        summary = checkpointSummary(LocalExam::lastServer()->keeper()->snapshot());
        // The kept 500 seconds plus 61 of interruption make 561, which is 9 min 21 s.
        QCOMPARE(t->EditTime->text(), QStringLiteral("0 : 9 : 21"));
        // Variant 2 is button index 1. In the same way position 3 is SpeedButton[2] below, and the
        // draw has question 9 there.
        QVERIFY(t->RadioButtonVar[1]->isChecked());
        QCOMPARE(t->MemoVopros->toPlainText(), QStringLiteral("Вопрос 9"));
        QCOMPARE(t->EditTekNomerVopros->text(), QStringLiteral("Дано ответов: 3"));
        QVERIFY(t->SpeedButton[2]->font().bold() && !t->SpeedButton[0]->font().bold());
        QVERIFY(t->TimerTest->isActive());
        t->TimerTestTimer(); // 0:9:22
        // The radio buttons count from 0 and the answers from 1. The right answer replaces the
        // kept variant 2 or confirms it, so question 9 counts as right in the results.
        QTest::mouseClick(t->RadioButtonVar[rightAnswer(9) - 1], Qt::LeftButton);
        QCOMPARE(a.poryadok(4), 4);
        MessageBox::setNextAnswer(Answer::Yes);
        // Queued before the click that ends the test, because that click does not return while the
        // report is open. The timer then presses the report's exit button from inside it.
        QTimer::singleShot(0, this, [t] { QTest::mouseClick(t->FormOtchet->ButtonExit, Qt::LeftButton); });
        QTest::mouseClick(t->SpeedButtonEndTest, Qt::LeftButton);
    }, QStringLiteral("ОРЛОВА ")); // typed otherwise this time: the same student
    // Taken up as kept, with the minute and a second it was interrupted on its clock.
    TCheckpoint expected = cp;
    expected.ClockSeconds += RegisteredAfterSeconds;
    QCOMPARE(summary, checkpointSummary(expected));
    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    // The offer to continue and the confirmation of the end.
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.first().kind, MessageBox::Kind::YesNo);
    QCOMPARE(shown.first().caption, QStringLiteral("Прерванная попытка"));
    QCOMPARE(shown.first().text,
             QStringLiteral("Вы уже начинали этот тест, и попытка была прервана 16.12.2026 в 09:12:05.\n"
                            "Дано ответов: 3 из 8. Осталось времени: 0 мин 39 с.\n\n"
                            "Продолжить эту попытку? Если ответить «Нет», тест начнётся заново."));

    // The results file: the kept answers, the one given after, the clock's time.
    const QStringList files = QDir(rezultDir()).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(files.size(), 1); // the checkpoint is gone once the results are on disk
    const QByteArray bytes = fileBytes(rezultDir() + QLatin1Char('/') + files.first());
    QCOMPARE(bytes.size(), 1088);
    TRezult r;
    // The results file is the raw structure, so its size is checked before the bytes are copied
    // into one.
    std::memcpy(&r, bytes.constData(), sizeof r);
    // Still 3: the answer to question 9 was already counted when the attempt was interrupted, and
    // the end of the test stores it without adding another.
    QCOMPARE(r.DanoOtvetov, 3);
    QCOMPARE(r.otvet(1).Otvet, cp.Otvety[0].Otvet);
    QCOMPARE(r.otvet(2).NomerVoprosa, 2);
    QCOMPARE(r.otvet(3).NomerVoprosa, 9);
    QCOMPARE(r.otvet(3).Verno, 1);
    // 561 seconds at the start and one tick make 9 min 22 s.
    QCOMPARE(r.Vremya, durationValue(0, 9, 22));
    // Questions 7 and 9 are right and question 2 is wrong: 2 of the 3 answers given, not of the 8
    // positions. QString::arg does not shorten a double percent sign, so the report really
    // contains (%%).
    QVERIFY2(textReport().endsWith(QStringLiteral(
                 "Оценка правильных ответов (%%) = %1\r\n"
                 "%2\r\n"
                 "Попытка продолжена после перерыва: прервана 16.12.2026 в 09:12:05; перерывы длились "
                 "1 мин 1 с и входят во время тестирования.\r\n")
                                       .arg(QStringLiteral("66,67 %"),
                                            ReportFiles::accountLine(AttemptKeeper::accountName()))),
             qPrintable(textReport()));
}

void TestCheckpoint::attemptGoingOnElsewhereIsSaid_data()
{
    QTest::addColumn<QString>("computer");
    QTest::addColumn<int>("savedSecondsAgo");
    // How old the file itself is, set apart from the time written inside it, so that a row can
    // give the other computer a wrong clock.
    QTest::addColumn<int>("fileSecondsAgo");
    QTest::addColumn<QString>("goesOnAt");
    QTest::addColumn<QString>("left"); // on the clock of 10 min, 100 s used before the interruption
    // 600 seconds less 100 used and 20 of interruption leaves 480, which is 8 min 0 s.
    QTest::newRow("another computer, 20 s ago") << "kab12-pc07" << 20 << 20 << "kab12-pc07" << "8 мин 0 с";
    // The lab's computers may be copies of one image, with one name: the
    // name tells nothing, the checkpoint's freshness does.
    QTest::newRow("a computer of this one's name, 20 s ago") << "kab12-pc03" << 20 << 20 << "kab12-pc03"
                                                            << "8 мин 0 с";
    // Five minutes without a save is far beyond the 15 seconds between saves, so the attempt is
    // taken as interrupted and no computer is named. 600 - 100 - 300 leaves 200 seconds, or 3 min
    // 20 s.
    QTest::newRow("another computer, 5 min ago") << "kab12-pc07" << 300 << 300 << "" << "3 мин 20 с";
    // That computer's clock is wrong; the file server's time of change tells,
    // both whether it goes on and how long the interruption was.
    QTest::newRow("another computer's clock a day behind") << "kab12-pc07" << 86400 << 10 << "kab12-pc07"
                                                          << "8 мин 10 с";
}

void TestCheckpoint::attemptGoingOnElsewhereIsSaid()
{
    QFETCH(QString, computer);
    QFETCH(int, savedSecondsAgo);
    QFETCH(int, fileSecondsAgo);
    QFETCH(QString, goesOnAt);
    QFETCH(QString, left);
    // Taken once and also passed to find, so the ages in the rows are exact however long the test
    // takes to get there.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    TCheckpoint cp = keptAttempt(m_test, 100);
    cp.Computer.assign(computer);
    cp.SavedUtcMs = now.addSecs(-savedSecondsAgo).toMSecsSinceEpoch();
    cp.Saved = toDateTimeValue(now.addSecs(-savedSecondsAgo).toLocalTime());
    // The start lies 100 seconds before the save, in step with the clock of 100 seconds, and moves
    // along with the save so that the two never change order.
    cp.Started = toDateTimeValue(now.addSecs(-savedSecondsAgo - 100).toLocalTime());
    putCheckpoint(cp);
    const QString path = rezultDir() + QLatin1Char('/') + checkpoint::fileName(cp);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // putCheckpoint has just set the file's time to the one written inside, so the row's own file
    // age has to be set after it.
    QVERIFY(file.setFileTime(now.addSecs(-fileSecondsAgo), QFileDevice::FileModificationTime));
    file.close();

    const continuation::Found found =
        continuation::find(rezultDir(), reportDir(), Fam, Name, Otch, m_test, AttemptKeeper::accountName(), now);
    QCOMPARE(found.kind, continuation::Found::Kind::Offer);
    QCOMPARE(found.goesOnAt, goesOnAt);
    const QString text = continuation::offerText(found);
    // Works both ways: the sentence must be there when the row names a computer and must be
    // missing when it does not.
    QCOMPARE(text.contains(QStringLiteral("сейчас идёт на компьютере «%1»").arg(goesOnAt)), !goesOnAt.isEmpty());
    QVERIFY2(text.contains(QStringLiteral("Дано ответов: 3 из 8. Осталось времени: %1.").arg(left)), qPrintable(text));
}

void TestCheckpoint::newAttemptWithNo()
{
    const TCheckpoint cp = keptAttempt(m_test, 100);
    // The keeper's time is now 61 seconds after the save, so the old attempt counts as
    // interrupted. That is why «Нет» may mark it abandoned, unlike the attempt saved 10 seconds
    // ago in noBesideAnAttemptGoingOnElsewhere.
    putCheckpoint(cp);
    QString live;
    MessageBox::setNextAnswer(Answer::No);
    registerAndRun([&](TFormRegimTesta *t) {
        QCOMPARE(t->attempt().Tek, 1);
        QCOMPARE(t->EditTime->text(), QString()); // a new clock
        LocalExam::lastServer()->keeper()->flush();
        live = LocalExam::lastServer()->keeper()->path();
        const checkpoint::Read read = checkpoint::readFile(live);
        QVERIFY2(read.status == checkpoint::Status::Ok, qPrintable(read.reason));
        QCOMPARE(read.cp.State, AttemptState::Running);
        // The first question counts as one answer given as soon as it is shown, so a new attempt
        // starts at 1 and not at 0.
        QCOMPARE(read.cp.DanoOtvetov, 1);
        QCOMPARE(read.cp.Continuations, 0);
        t->MozhnoZakryt = true; // leave without a report
        t->reject();
    });
    QCOMPARE(MessageBox::takeShown().size(), 1);
    // The old attempt stays for the teacher, marked abandoned, beside the new one.
    const QStringList chk = QDir(rezultDir()).entryList({QStringLiteral("*.chk")}, QDir::Files);
    QCOMPARE(chk.size(), 2);
    // The order of the two names depends on the random identifier of the new attempt, so the old
    // file is found as the one that is not live.
    const QString abandoned = chk.at(0) == QFileInfo(live).fileName() ? chk.at(1) : chk.at(0);
    QVERIFY(abandoned.endsWith(QStringLiteral("_брошена.chk")));
    // The added ending must not make the file unreadable: it still decodes under its new name and
    // is not refused as belonging to another attempt.
    const checkpoint::Read read = checkpoint::readFile(rezultDir() + QLatin1Char('/') + abandoned);
    QVERIFY2(read.status == checkpoint::Status::Ok, qPrintable(read.reason));
    QCOMPARE(read.cp.State, AttemptState::Abandoned);
    TCheckpoint expected = cp;
    // The position, the answers and the clock stay exactly as they were kept. The state is
    // compared on its own above because the summaries agree although it has changed.
    QCOMPARE(checkpointSummary(read.cp), checkpointSummary(expected));
    // Registering again finds the new attempt, never the abandoned one.
    const continuation::Found found =
        continuation::find(rezultDir(), reportDir(), Fam, Name, Otch, m_test, AttemptKeeper::accountName());
    QCOMPARE(found.kind, continuation::Found::Kind::Offer);
    // A clock of 0 identifies the new attempt, since the abandoned one was kept at 100 seconds.
    QCOMPARE(found.cp.ClockSeconds, 0);
}

void TestCheckpoint::timeRanOutWhileInterrupted()
{
    const TCheckpoint cp = keptAttempt(m_test, 10 * 60); // all 10 minutes used
    putCheckpoint(cp);
    bool ranOut = false;
    // Declared outside the callback because it has to go on running after `during` returns: the
    // report opens later, without any click from the test.
    QTimer closer;
    registerAndRun([&](TFormRegimTesta *t) {
        // The window ends the attempt by itself, straight to the report.
        connect(&closer, &QTimer::timeout, this, [&ranOut, t] {
            // The timer fires on each pass of the event loop and waits for the report to appear.
            // The flag keeps it from pressing the exit button twice.
            if (t->FormOtchet && t->FormOtchet->isVisible() && !ranOut) {
                ranOut = true;
                QTest::mouseClick(t->FormOtchet->ButtonExit, Qt::LeftButton);
            }
        });
        closer.start(0);
    });
    QVERIFY(ranOut);
    // Told once, at registration; no confirmation is asked.
    QCOMPARE(MessageBox::takeShownTexts(),
             QStringList{QStringLiteral("Вы уже начинали этот тест, и попытка была прервана 16.12.2026 в 09:12:05. "
                                        "Время на неё истекло, поэтому она завершается с сохранёнными ответами "
                                        "(дано ответов: 3 из 8).")});
    const QStringList files = QDir(rezultDir()).entryList(QDir::Files | QDir::Hidden);
    // The results file alone: the checkpoint goes here too, once the results are written.
    QCOMPARE(files.size(), 1);
    const QByteArray bytes = fileBytes(rezultDir() + QLatin1Char('/') + files.first());
    QCOMPARE(bytes.size(), 1088);
    TRezult r;
    std::memcpy(&r, bytes.constData(), sizeof r);
    QCOMPARE(r.DanoOtvetov, 3);
    QCOMPARE(r.otvet(1).NomerVoprosa, 7);
    QCOMPARE(r.otvet(1).Otvet, rightAnswer(7));
    QCOMPARE(r.otvet(2).NomerVoprosa, 2);
    QCOMPARE(r.otvet(3).NomerVoprosa, 9);
    QCOMPARE(r.otvet(3).Otvet, 2); // the selection kept at the current position
    // Not 11 min 1 s: the 61 seconds of interruption do not take the time past the limit of 10
    // minutes.
    QCOMPARE(r.Vremya, durationValue(0, 10, 0));
    QVERIFY(textReport().contains(QStringLiteral("Попытка продолжена после перерыва: прервана 16.12.2026 в 09:12:05; ")));
}

void TestCheckpoint::damagedCheckpointIsIgnored()
{
    QByteArray bytes = checkpoint::encode(keptAttempt(m_test, 100));
    // One changed byte breaks the checksum, while the name stays the one a search for this student
    // would look for.
    bytes[1300] = char(bytes.at(1300) + 1);
    writeBytes(rezultDir() + QLatin1Char('/') + keptName(m_test), bytes);
    registerAndRun([&](TFormRegimTesta *t) {
        QCOMPARE(t->EditTime->text(), QString()); // a new attempt, no question asked
        QCOMPARE(t->attempt().DanoOtvetov, 1);
        LocalExam::lastServer()->keeper()->flush();
        // The damaged file does not get in the way of the new attempt, which keeps its own
        // checkpoint in the same folder.
        QCOMPARE(checkpoint::readFile(LocalExam::lastServer()->keeper()->path()).status, checkpoint::Status::Ok);
        t->MozhnoZakryt = true;
        t->reject();
    });
    QVERIFY(MessageBox::takeShown().isEmpty());
}

void TestCheckpoint::folderThatRefusesTheCheckpointIsToldOnce()
{
    // Nothing is shown before it is kept: without the folder, no first question.
    QVERIFY(QDir(rezultDir()).removeRecursively());
    // open gives back no window when the first checkpoint cannot be written, and the student gets
    // a message that says why.
    QVERIFY(!TFormRegimTesta::open(Registration{writeTestFile(m_test), Fam, Name, Otch}, nullptr));
    const QStringList refused = MessageBox::takeShownTexts();
    QCOMPARE(refused.size(), 1);
    QVERIFY2(refused.first().startsWith(QStringLiteral("Тестирование нельзя начать: ход попытки не записывается "
                                                       "в папку результатов (Invalid filename.)")),
             qPrintable(refused.first()));
    // The folder goes once the attempt is kept: the student is told once,
    // and the attempt goes on.
    QVERIFY(QDir().mkpath(rezultDir()));
    auto w = TFormRegimTesta::open(
        Registration{writeTestFile(m_test), Fam, Name, Otch}, nullptr);
    QVERIFY(w);
    QVERIFY(QDir(rezultDir()).removeRecursively());
    w->show();
    // Each move causes a save that fails. Flushing lets the failure happen and processEvents
    // delivers the news of it to the window, so a message for each failure would show up as three
    // instead of one.
    for (int i = 0; i < 3; ++i) {
        QTest::mouseClick(w->SpeedButtonNext, Qt::LeftButton);
        LocalExam::lastServer()->keeper()->flush();
        QCoreApplication::processEvents();
    }
    const QStringList shown = MessageBox::takeShownTexts();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().startsWith(QStringLiteral("Ход тестирования не сохраняется в папке «"))
                 && shown.first().contains(QStringLiteral("Invalid filename. Тестирование продолжается")),
             qPrintable(shown.first()));
    // Three moves from position 1.
    QCOMPARE(w->attempt().Tek, 4); // the attempt goes on
}

void TestCheckpoint::plantedFileUnderTheNameIsLeftAlone()
{
    // A classmate put a file, read-only, under the very name the new attempt
    // drew: the attempt is kept under another, and the file stays as it was.
    RecordingDisplay display;
    // The keeper is used here without a window, so that the test can step in between the drawing
    // of the name and the first save.
    Attempt attempt(display, 3);
    QVERIFY(!attempt.loadTest(writeTestFile(m_test)));
    attempt.begin();
    AttemptKeeper keeper(attempt, {Fam, Name, Otch}, QStringLiteral("t.tst"), rezultDir(), std::nullopt);
    // The name is drawn when the keeper is made, but the file is not written before save(). That
    // gap is where the planted file goes.
    const QString drawn = keeper.path();
    const QByteArray planted("not a checkpoint at all");
    writeBytes(drawn, planted);
    QVERIFY(QFile::setPermissions(drawn, QFileDevice::ReadOwner));
    QString told;
    // Filled when the keeper reports a failure. Events are processed before the check, so a report
    // still waiting in the queue would not be missed.
    connect(&keeper, &AttemptKeeper::failed, this, [&](const QString &e) { told = e; });
    keeper.save();
    keeper.flush();
    QCoreApplication::processEvents();
    QCOMPARE(told, QString());
    // The keeper met the planted file on its first save and changed to another name. path() gives
    // the new one from then on.
    QVERIFY(keeper.path() != drawn);
    QCOMPARE(fileBytes(drawn), planted);
    const checkpoint::Read read = checkpoint::readFile(keeper.path());
    QVERIFY2(read.status == checkpoint::Status::Ok, qPrintable(read.reason));
    QCOMPARE(checkpointSummary(read.cp), checkpointSummary(keeper.snapshot()));
    // Later saves go to the new name too, and registering again finds it.
    attempt.SpeedButtonNextClick();
    keeper.save();
    keeper.flush();
    QCOMPARE(checkpointSummary(checkpoint::readFile(keeper.path()).cp), checkpointSummary(keeper.snapshot()));
    const continuation::Found found = continuation::find(
        rezultDir(), reportDir(), Fam, Name, Otch, m_test, AttemptKeeper::accountName());
    QCOMPARE(found.kind, continuation::Found::Kind::Offer);
    QCOMPARE(found.path, keeper.path());
}

void TestCheckpoint::noBesideAnAttemptGoingOnElsewhere()
{
    const QDateTime now = QDateTime::currentDateTime();
    TCheckpoint elsewhere = keptAttempt(m_test, 100);
    elsewhere.SavedUtcMs = now.addSecs(-10).toMSecsSinceEpoch();
    elsewhere.Saved = toDateTimeValue(now.addSecs(-10));
    // 110 seconds ago, which is 100 before the save and agrees with the clock.
    elsewhere.Started = toDateTimeValue(now.addSecs(-110));
    // This also moves the keeper's time to 61 seconds after the save, at which the attempt would
    // count as interrupted. So the time is set back before registering.
    putCheckpoint(elsewhere);
    keeperNow = QDateTime(); // registering now, 10 s after the other computer kept it
    const QString theirs = rezultDir() + QLatin1Char('/') + checkpoint::fileName(elsewhere);
    // Taken before «Нет» is answered, to show afterwards that not a single byte of the other
    // computer's file was touched.
    const QByteArray before = fileBytes(theirs);
    QString ours;
    MessageBox::setNextAnswer(Answer::No);
    registerAndRun([&](TFormRegimTesta *t) {
        QCOMPARE(t->attempt().DanoOtvetov, 1); // a new attempt here
        LocalExam::lastServer()->keeper()->flush();
        ours = LocalExam::lastServer()->keeper()->path();
        t->MozhnoZakryt = true;
        t->reject();
    });
    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QVERIFY(shown.first().text.contains(QStringLiteral("сейчас идёт на компьютере «kab12-pc07»")));
    // The attempt going on at the other computer is not marked abandoned; the
    // new one has a checkpoint of its own.
    QCOMPARE(fileBytes(theirs), before);
    QVERIFY(ours != theirs);
    QCOMPARE(checkpoint::readFile(ours).cp.State, AttemptState::Running);
    // Theirs and ours, both under their ordinary names.
    QCOMPARE(QDir(rezultDir()).entryList({QStringLiteral("*.chk")}, QDir::Files).size(), 2);
}

// Two questions crossed with each other: whether the other computer has gone on with the attempt
// or ended it, and whether the student here moves on or ends the test.
void TestCheckpoint::attemptMovedToAnotherComputer_data()
{
    QTest::addColumn<bool>("endedThere");
    QTest::addColumn<bool>("endHere"); // the student here ends the test; else moves on
    QTest::addColumn<QString>("told");
    QTest::newRow("continued there, a move here")
        << false << false << "Эта попытка продолжена на компьютере «kab12-pc09»";
    QTest::newRow("continued there, the end here")
        << false << true << "Эта попытка продолжена на компьютере «kab12-pc09»";
    QTest::newRow("ended there, a move here")
        << true << false << "Эта попытка уже завершена на компьютере «kab12-pc09»";
    QTest::newRow("ended there, the end here")
        << true << true << "Эта попытка уже завершена на компьютере «kab12-pc09»";
}

void TestCheckpoint::attemptMovedToAnotherComputer()
{
    QFETCH(bool, endedThere);
    QFETCH(bool, endHere);
    QFETCH(QString, told);
    // The student said "Да" at another computer while the test was still
    // open here: the attempt is that computer's now, and this one neither
    // keeps it nor writes a record of it.
    auto w = TFormRegimTesta::open(
        Registration{writeTestFile(m_test), Fam, Name, Otch}, nullptr);
    w->show();
    QTest::mouseClick(w->SpeedButtonNext, Qt::LeftButton);
    LocalExam::lastServer()->keeper()->flush();
    const QString path = LocalExam::lastServer()->keeper()->path();
    // Built from this computer's own file, so it keeps the attempt's identifier, draw and file
    // name, as a continuation at another computer would.
    TCheckpoint there = checkpoint::readFile(path).cp;
    // One more continuation, a higher serial and another computer's name show that the attempt has
    // been taken over since the last save here.
    there.Continuations += 1;
    there.Serial += 1;
    there.Computer.assign(QStringLiteral("kab12-pc09"));
    if (endedThere) {
        // An ended checkpoint carries the results too, and they are filled in to agree with its
        // answers. A result is refused while the attempt is still running, so the state changes
        // along with it.
        there.State = AttemptState::Ended;
        TRezult &r = there.Rezult;
        r.Fam.assign(Fam);
        r.Name.assign(Name);
        r.Otch.assign(Otch);
        r.DanoOtvetov = there.DanoOtvetov;
        // The attempt stood at position 2 with its answer not yet stored. Ending it stores an
        // answer there, as the end of a real test does.
        there.Otvety[1] = {there.Poryadok[1], 1, std::uint8_t(rightAnswer(there.Poryadok[1]) == 1), {}};
        int right = 0;
        for (int p = 0; p < r.DanoOtvetov; ++p)
            right += (r.Otvety[p] = there.Otvety[p]).Verno;
        // The loop copies each answer into the results and adds up its Verno. With one right of
        // two the share would be 1 * 100.0 / 2 = 50.
        r.Procent = right * 100.0 / r.DanoOtvetov;
        r.DataTest = there.Saved;
    }
    const QByteArray thereBytes = checkpoint::encode(there);
    // If the made-up file were invalid, it would be taken for a damaged one and not for a
    // continued attempt, so it is checked before it is put in place.
    QVERIFY2(checkpoint::decode(thereBytes, QFileInfo(path).fileName()).status == checkpoint::Status::Ok,
             qPrintable(checkpoint::decode(thereBytes, QFileInfo(path).fileName()).reason));
    replaceFile(path, thereBytes);

    if (endHere) {
        MessageBox::setNextAnswer(Answer::Yes);
        // The student confirms the end, but the request finds that the attempt belongs to the
        // other computer. The window closes and no report form is made.
        QTest::mouseClick(w->SpeedButtonEndTest, Qt::LeftButton);
        QVERIFY(!w->FormOtchet); // no statuses shown here
    } else {
        // The keeper sees it as it writes after the move; the window hears
        // of it at its next request: a move, or its look every 15 seconds.
        QTest::mouseClick(w->SpeedButtonNext, Qt::LeftButton);
        LocalExam::lastServer()->keeper()->flush();
        // Fifteen ticks are enough to reach the window's regular look at the attempt. The loop
        // stops as soon as the window has closed.
        for (int s = 0; s < 15 && w->isVisible(); ++s)
            w->TimerTestTimer();
    }
    QVERIFY(!w->isVisible());
    const QStringList shown = MessageBox::takeShownTexts();
    QCOMPARE(shown.size(), endHere ? 2 : 1); // the confirmation, then why the window closes
    QVERIFY2(shown.last().startsWith(told), qPrintable(shown.last()));
    // This computer must not have written over the other one's checkpoint, whether by a save after
    // the move or at the end.
    QCOMPARE(fileBytes(path), thereBytes);
    QCOMPARE(QDir(rezultDir()).entryList({QStringLiteral("*.tst")}, QDir::Files), QStringList());
}

// Makes the main function with a QApplication, which the windows need. The class with Q_OBJECT is
// declared in this source file and not in a header, so its generated moc code has to be included
// after it.
QTEST_MAIN(TestCheckpoint)
#include "tst_checkpoint.moc"
