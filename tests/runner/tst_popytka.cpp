// zorvat-popytka as a process, driven over its socket as anyone could drive
// it by hand: whole attempts, broken and hostile bytes, a window that dies.
// It works in the folders beside its own file, whatever it is given.
#include "Checkpoint.h"
#include "Cp1251.h"
#include "FileBytes.h"
#include "KeeperProcess.h"
#include "Protocol.h"
#include "TestFiles.h"

#include <QDirIterator>
#include <QRandomGenerator>
#include <QtEndian>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace exam;

namespace {

// The request most tests open with. testFile is a bare name that the keeper looks up in Tests,
// where init() writes t.tst; hostileBytes_data() copies this value and changes only that field.
const Begin Student{QStringLiteral("Петров"), QStringLiteral("Пётр"), QStringLiteral("Петрович"),
                    QStringLiteral("t.tst"), QStringLiteral("ru_RU")};

using Keeper = KeeperProcess;

// Builds the four-byte little-endian length that precedes a frame's body, with no body behind it:
// 9 gives 09 00 00 00. A caller that wants a body appends it.
QByteArray lengthOnly(quint32 length)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(length, bytes.data());
    return bytes;
}

} // namespace

// The slots share nothing but m_dir and m_test, and QTest calls init() before each slot and each
// data row, so files left by one attempt cannot be counted in the next.
class TestPopytka : public QObject {
    Q_OBJECT
private slots:
    void init();
    void wholeAttempt();
    void hostileBytes_data();
    void hostileBytes();
    void argumentsRefused();
    void callersFolderAndEnvironmentIgnored();
    void windowKilledKeepsTheAttempt();
    void fuzzedStreams();

private:
    // The copy inside m_dir, not the built binary: the keeper works beside its own file, so
    // running the original would put its records outside the temporary folder.
    QString program() const { return m_dir.filePath(QStringLiteral("zorvat-popytka")); }
    QString folder(const char *name) const { return m_dir.filePath(QLatin1String(name)); }
    QStringList filesUnder(const QString &sub) const;

    QTemporaryDir m_dir;
    // The test as written to Tests/t.tst. wholeAttempt() takes the number of questions from it, so
    // it must stay in step with the file.
    TTest m_test;
};

// Empties the folder and makes it again under the same path, so m_dir still owns it and removes it
// at the end. If a check fails here, QTest skips the slot it was preparing.
void TestPopytka::init()
{
    QVERIFY(m_dir.isValid());
    // QFile::copy() does not overwrite, so without this the copy of the program below would fail
    // from the second slot on.
    QDir(m_dir.path()).removeRecursively();
    QVERIFY(QDir().mkpath(m_dir.path()));
    for (const char *sub : {"Tests", "Rezult", "Otchety"})
        QVERIFY(QDir(m_dir.path()).mkpath(QLatin1String(sub)));
    // The program file itself in the folder it works in, as installed.
    QVERIFY(QFile::copy(QStringLiteral(LAB_KEEPER), program()));
    QVERIFY(QFile::setPermissions(program(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
                                                 | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    m_test = sampleTest(6, 4, 5);
    writeTest(folder("Tests/t.tst"), m_test);
    // A real test outside Tests. The rows that name it have a file to find, so their refusal is
    // not merely that of a missing file.
    writeTest(m_dir.filePath(QStringLiteral("secret.tst")), sampleTest(3, 3));
}

QStringList TestPopytka::filesUnder(const QString &sub) const
{
    // Paths are relative to m_dir and sorted, because the iterator gives no fixed order. Hidden
    // and system files are included so that a stray one shows up too; a folder that is empty or
    // absent gives an empty list.
    QStringList files;
    QDirIterator it(m_dir.filePath(sub), QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(m_dir.path()).relativeFilePath(it.next());
    files.sort();
    return files;
}

void TestPopytka::wholeAttempt()
{
    Keeper k(program());
    QVERIFY(k.started());
    const std::optional<Reply> first = k.ask(Student);
    QVERIFY(first && std::holds_alternative<Started>(*first));
    const Started started = std::get<Started>(*first);
    QVERIFY(!holdsAnyKey(started.view));
    QCOMPARE(started.view.NameTest.text(), QStringLiteral("Проба"));
    // Odd positions are answered right and even ones wrong. The wrong answer is 1 + right % 4,
    // which turns 2 into 3 and 4 into 1, so it stays within 1 to 4 and never equals the right one.
    // poryadok[p] gives the question shown at position p, so answers follow the shuffled order.
    int right = 0;
    for (int p = 1; p < m_test.Kol; ++p) {
        const int answer = p % 2 ? rightAnswer(started.kept.poryadok[p]) : 1 + rightAnswer(started.kept.poryadok[p]) % 4;
        right += p % 2;
        const std::optional<Reply> going = k.ask(Move{MoveKind::Next, 0, answer});
        QVERIFY(going && std::holds_alternative<Going>(*going));
        QVERIFY(!std::get<Going>(*going).timeUp);
    }
    // Each Next carries the answer to the position being left, so the last position has no Next,
    // and its answer travels with End. That is why the loop stops one short of Kol.
    const std::optional<Reply> last = k.ask(End{rightAnswer(started.kept.poryadok[m_test.Kol])});
    QVERIFY(last && std::holds_alternative<Ended>(*last));
    const Ended ended = std::get<Ended>(*last);
    // The one added is the right answer sent with End. With Kol of 6, positions 1, 3 and 5 make
    // right 3, so the percentage is 100 * 4 / 6, about 66.67.
    QCOMPARE(ended.rezult.Procent, 100.0 * (right + 1) / m_test.Kol);
    QCOMPARE(fileBytes(ended.resultsPath), bytesOf(ended.rezult));
    QVERIFY(ended.resultsPath.startsWith(folder("Rezult/")));
    QVERIFY(Cp1251::decode(fileBytes(ended.textReportPath)).contains(QStringLiteral("Учётная запись: ")));
    // An exit code exists only once the process has ended, so the files counted below are its
    // final state.
    QCOMPARE(k.exitCode(), 0);
    // Only the record and the report are left; the checkpoint went.
    QCOMPARE(filesUnder(QStringLiteral("Rezult")).size(), 1);
    QCOMPARE(filesUnder(QStringLiteral("Otchety")).size(), 1);
}

void TestPopytka::hostileBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("toldInvalid"); // an Invalid reply before the end
    QTest::addColumn<int>("exitCode");
    const QByteArray begin = frame(encode(Student));
    // Input that ends inside a frame counts as a hang-up, not as a bad request: no Invalid reply
    // and exit code 0.
    QTest::newRow("a frame cut short, then the end") << begin.left(begin.size() - 5) << false << 0;
    QTest::newRow("a length of 4 GB") << lengthOnly(0xFFFFFFFFu) << true << 2;
    // The first length over the limit. No body follows, so the refusal has to come from the length
    // alone, without waiting for the bytes it promises.
    QTest::newRow("a length just too long") << lengthOnly(MaxRequestBytes + 1) << true << 2;
    QTest::newRow("a length of zero") << lengthOnly(0) << true << 2;
    QTest::newRow("an unknown request") << frame(QByteArray("\x42", 1)) << true << 2;
    // The length 5 matches the five bytes of "GET /", so the framing is sound and it is the body
    // that is refused. The size 9 is given because the literal contains zero bytes.
    QTest::newRow("garbage") << QByteArray("\x05\x00\x00\x00GET /", 9) << true << 2;
    Begin out = Student;
    out.testFile = QStringLiteral("../secret.tst");
    QTest::newRow("a test outside Tests") << frame(encode(out)) << true << 2;
    out.testFile = m_dir.filePath(QStringLiteral("secret.tst"));
    QTest::newRow("an absolute path") << frame(encode(out)) << true << 2;
    QTest::newRow("the end without an attempt") << frame(encode(End{1})) << true << 2;
    // Here the attempt does begin, so a Started reply comes before the Invalid one. The second
    // frame is complete, with nine bytes after a length of 9, but its body is no request.
    QTest::newRow("a valid begin, then garbage") << begin + lengthOnly(9) + QByteArray(9, '\xee') << true << 2;
}

void TestPopytka::hostileBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, toldInvalid);
    QFETCH(int, exitCode);
    Keeper k(program());
    QVERIFY(k.started());
    k.sendRaw(bytes);
    // Only the sending is over: the replies are still read below until none is left, so the keeper
    // must answer what it received before it exits.
    k.hangUp();
    bool invalid = false;
    while (const std::optional<Reply> r = k.reply()) {
        if (const auto *started = std::get_if<Started>(&*r))
            QVERIFY(!holdsAnyKey(started->view));
        // No row holds a Begin followed by an End, so a final result here would mean that an
        // attempt was closed without being asked for.
        QVERIFY(!std::holds_alternative<Ended>(*r));
        invalid = invalid || std::holds_alternative<Invalid>(*r);
    }
    QCOMPARE(invalid, toldInvalid);
    QCOMPARE(k.exitCode(), exitCode);
    // No record; at most the checkpoint of an attempt that began.
    for (const QString &file : filesUnder(QStringLiteral("Rezult")))
        QVERIFY2(file.endsWith(QLatin1String(".chk")), qPrintable(file));
    QCOMPARE(filesUnder(QStringLiteral("Otchety")), QStringList());
}

void TestPopytka::argumentsRefused()
{
    Keeper k(program(), KeeperProcess::Start::withArgs({m_dir.filePath(QStringLiteral("secret.tst"))}));
    QVERIFY(k.started());
    // Student is a valid request that would otherwise start an attempt, so the missing reply and
    // exit code 2 come from the argument. Not even a checkpoint may appear.
    QVERIFY(!k.ask(Student));
    QCOMPARE(k.exitCode(), 2);
    QCOMPARE(filesUnder(QStringLiteral("Rezult")), QStringList());
}

// Started from another folder that holds a Tests folder of its own, with
// an environment that names other folders: it reads its own.
void TestPopytka::callersFolderAndEnvironmentIgnored()
{
    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    QVERIFY(QDir(elsewhere.path()).mkpath(QStringLiteral("Tests")));
    TTest other = sampleTest(3, 3);
    // Both folders hold a Tests/t.tst, and only the title differs, so the title in the reply tells
    // which of the two was read.
    other.NameTest.assign(QStringLiteral("Чужой"));
    writeTest(elsewhere.filePath(QStringLiteral("Tests/t.tst")), other);
    Keeper k(program(), KeeperProcess::Start::in(elsewhere.path(), QList<QByteArray>{
                             "HOME=" + QFile::encodeName(elsewhere.path()), "PWD=" + QFile::encodeName(elsewhere.path()),
                             "QT_PLUGIN_PATH=" + QFile::encodeName(elsewhere.path()),
                             "TMPDIR=" + QFile::encodeName(elsewhere.path())}));
    QVERIFY(k.started());
    const std::optional<Reply> r = k.ask(Student);
    QVERIFY(r && std::holds_alternative<Started>(*r));
    QCOMPARE(std::get<Started>(*r).view.NameTest.text(), QStringLiteral("Проба"));
    k.hangUp();
    QCOMPARE(k.exitCode(), 0);
    // Nothing was written into the caller's folder either: it still holds only the Tests folder
    // made above.
    QCOMPARE(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("Tests")});
}

// The window dies after two moves: the keeper sees its input end and keeps
// the attempt as it stands.
void TestPopytka::windowKilledKeepsTheAttempt()
{
    Keeper k(program());
    QVERIFY(k.started());
    const std::optional<Reply> first = k.ask(Student);
    QVERIFY(first && std::holds_alternative<Started>(*first));
    // The answers 3 and 4 differ so that the checkpoint shows which position each was stored
    // under; whether they are right does not matter here.
    QVERIFY(k.ask(Move{MoveKind::Next, 0, 3}));
    QVERIFY(k.ask(Move{MoveKind::Next, 0, 4}));
    k.hangUp();
    QCOMPARE(k.exitCode(), 0);
    const QStringList kept = filesUnder(QStringLiteral("Rezult"));
    QCOMPARE(kept.size(), 1);
    const checkpoint::Read read = checkpoint::readFile(m_dir.filePath(kept.first()));
    QCOMPARE(read.status, checkpoint::Status::Ok);
    // The attempt starts at position 1 and two Next moves bring it to 3. Tek counts from 1 but
    // Otvety is indexed from 0, so the answer to position 1 is in Otvety[0].
    QCOMPARE(read.cp.Tek, 3);
    QCOMPARE(read.cp.Otvety[0].Otvet, 3);
    QCOMPARE(read.cp.Otvety[1].Otvet, 4);
    QCOMPARE(read.cp.State, AttemptState::Running);
}

// Streams of good frames broken at random, sent at once to one process each:
// it exits by itself (never by a signal), shows no key, shows statuses only
// with the record on disk, and writes nowhere but its two folders.
void TestPopytka::fuzzedStreams()
{
    // A fixed seed repeats the same streams each time, so the run number in a failure message is
    // enough to find the stream again.
    QRandomGenerator random(17);
    const QList<QByteArray> good{encode(Student), encode(Continue{true}), encode(Select{3}),
                                 encode(Move{MoveKind::Next, 0, 2}), encode(Move{MoveKind::Jump, 1, 4}),
                                 encode(Status{}), encode(End{1})};
    int frames = 0;
    for (int run = 0; run < 250; ++run) {
        QByteArray stream;
        const int count = 1 + random.bounded(16);
        for (int i = 0; i < count; ++i) {
            // Each stream opens with Begin, so that many runs get past the start and the later
            // frames meet an attempt under way.
            QByteArray body = i == 0 ? good.first() : good.at(random.bounded(good.size()));
            QByteArray bytes = frame(body);
            // Values 0 to 2 change, cut or lengthen the frame, and 3 to 5 leave it whole, so about
            // half go through intact. The + 1 in two of the bounds lets a cut keep everything and
            // an insertion land at the very end.
            switch (random.bounded(6)) {
            case 0:
                bytes[random.bounded(bytes.size())] = char(random.bounded(256));
                break;
            case 1:
                bytes.truncate(random.bounded(bytes.size() + 1));
                break;
            case 2:
                bytes.insert(random.bounded(bytes.size() + 1), char(random.bounded(256)));
                break;
            default:
                break;
            }
            // Frames are joined without separators, so a byte lost or added in one also shifts
            // where the following ones seem to begin.
            stream += bytes;
            ++frames;
        }
        // init() does not run between these processes, so each one finds the files that earlier
        // runs left in Rezult and Otchety.
        Keeper k(program());
        QVERIFY(k.started());
        k.sendRaw(stream);
        k.hangUp();
        while (const std::optional<Reply> r = k.reply()) {
            if (const auto *started = std::get_if<Started>(&*r))
                QVERIFY(!holdsAnyKey(started->view));
            if (const auto *ended = std::get_if<Ended>(&*r))
                QCOMPARE(fileBytes(ended->resultsPath), bytesOf(ended->rezult));
        }
        const int code = k.exitCode();
        QVERIFY2(code == 0 || code == 2, qPrintable(QStringLiteral("run %1 ended with %2").arg(run).arg(code)));
    }
    // Guards against the loop shrinking unnoticed: 1 to 16 frames a stream average 8.5, about 2125
    // over 250 runs.
    QVERIFY(frames >= 2000);
    // Apart from the keeper's two folders, only the three files that init() put there may exist.
    QDirIterator all(m_dir.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (all.hasNext()) {
        const QString file = QDir(m_dir.path()).relativeFilePath(all.next());
        QVERIFY2(file == QLatin1String("zorvat-popytka") || file == QLatin1String("secret.tst")
                     || file == QLatin1String("Tests/t.tst") || file.startsWith(QLatin1String("Rezult/"))
                     || file.startsWith(QLatin1String("Otchety/")),
                 qPrintable(file));
    }
}

QTEST_GUILESS_MAIN(TestPopytka)
#include "tst_popytka.moc"
