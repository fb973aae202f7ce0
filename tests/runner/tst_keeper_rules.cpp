// The exam's rules as a student would try to play them, speaking the keeper's
// protocol directly: made-up names to read the key, a classmate's names, kills
// to stop the clock, tight resource limits, a file that is no test, a keeper
// linked elsewhere. Each attack must fail; a failing check here means it works
// again.
#include "AttemptKeeper.h"
#include "Checkpoint.h"
#include "Cp1251.h"
#include "DateTimeValue.h"
#include "ExamServer.h"
#include "FileBytes.h"
#include "KeeperProcess.h"
#include "Protocol.h"
#include "TestFiles.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <sys/stat.h>

using namespace exam;

// Plays a student against the keeper in two ways: through the real program, started by
// KeeperProcess under a chosen account or limit, and through an ExamServer in this process, whose
// account, seed and clock a test can set. Each test begins with a fresh folder holding the program
// and one test file, then adds what it needs, such as a rules file or a planted checkpoint. It
// sends a Begin built by student(), checks the reply, and in most cases checks the files left in
// Rezult and Otchety as well. The declaration below lets Outcome be a column of test data.
Q_DECLARE_METATYPE(exam::Outcome)

namespace {

// First name and patronymic are fixed, so two students differ by surname alone, and a Begin for
// «Петров» carries exactly the names plantAttempt() writes.
Begin student(const QString &fam, const QString &testFile = QStringLiteral("t.tst"))
{
    return Begin{fam, QStringLiteral("Пётр"), QStringLiteral("Петрович"), testFile, QStringLiteral("ru_RU")};
}

// How many of the attempt's positions the key marks right.
int marked(const TRezult &r)
{
    int right = 0;
    // Positions count from 1 and stop at DanoOtvetov. In a reply whose statuses were withheld the
    // sum is 0, which is how the tests tell it from the record on disk.
    for (int p = 1; p <= r.DanoOtvetov; ++p)
        right += r.otvet(p).Verno;
    return right;
}

} // namespace

// The tests share only the folder and m_test, both renewed by init(), so they can run in any order
// or alone.
class TestKeeperRules : public QObject {
    Q_OBJECT
private slots:
    void init();
    void outcomeSentAsTheRulesSay_data();
    void outcomeSentAsTheRulesSay();
    void madeUpNamesCountAsTheAccount_data();
    void madeUpNamesCountAsTheAccount();
    void interruptedExamGoesOn();
    void brokenRulesRefuseTheTest();
    void classmatesNamesNeverReachTheirAttempt_data();
    void classmatesNamesNeverReachTheirAttempt();
    void classmatesNamesAsAnotherUser();
    void interruptionsCountOnTheClock_data();
    void interruptionsCountOnTheClock();
    void selectionKeepsTheClock();
    void tightLimits_data();
    void tightLimits();
    void onlyTestsAreServed_data();
    void onlyTestsAreServed();
    void keeperLinkedElsewhereRefuses();
    void staleTemporariesOfTheAccountGo();

private:
    QString program() const { return m_dir.filePath(QStringLiteral("zorvat-popytka")); }
    QString folder(const char *name) const { return m_dir.filePath(QLatin1String(name)); }
    QStringList files(const char *sub) const;
    // The rules file takes the test's name with another ending, so these rules hold for t.tst and
    // not for another test in the folder.
    void writeRules(const QByteArray &text) { writeBytes(folder("Tests/t.rules"), text); }
    // A running attempt of these names kept by account, saved secondsAgo,
    // with clockSeconds on its clock.
    QString plantAttempt(const QString &account, qint64 secondsAgo, qint64 clockSeconds);
    std::unique_ptr<ExamServer> server(const QString &account);
    static Reply ask(ExamServer &s, const Request &request);

    QTemporaryDir m_dir;
    // The same test as in Tests/t.tst, kept in memory for the number of questions, the time limit
    // and the digest. A test that changes one must change the other, or planted attempts stop
    // matching the file.
    TTest m_test;
};

void TestKeeperRules::init()
{
    QVERIFY(m_dir.isValid());
    QDir(m_dir.path()).removeRecursively();
    QVERIFY(QDir().mkpath(m_dir.path()));
    for (const char *sub : {"Tests", "Rezult", "Otchety"})
        QVERIFY(QDir(m_dir.path()).mkpath(QLatin1String(sub)));
    QFile::remove(program());
    // QFile::copy never replaces an existing file, so the target must be absent by now.
    QVERIFY(QFile::copy(QStringLiteral(LAB_KEEPER), program()));
    // Everyone may read and run the copy, because one test starts it under an unprivileged
    // account.
    QVERIFY(QFile::setPermissions(program(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
                                                 | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    // Six questions are drawn out of twenty and ten minutes are allowed, which is where the 600
    // seconds and the sixths of a percent in the tests below come from.
    m_test = sampleTest(20, 6, 10);
    writeTest(folder("Tests/t.tst"), m_test);
}

QStringList TestKeeperRules::files(const char *sub) const
{
    QStringList found;
    // Hidden files are included, so an empty list also means no temporary file was left.
    // Subfolders are not entered.
    QDirIterator it(folder(sub), QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext())
        found << it.next().section(QLatin1Char('/'), -1);
    // The order in which a folder is read is not defined; sorting makes the lists comparable.
    found.sort();
    return found;
}

std::unique_ptr<ExamServer> TestKeeperRules::server(const QString &account)
{
    ExamServer::Options options;
    // With a fixed seed each run makes the same draw, so a failure can be repeated.
    options.seed = 5;
    // Stands in for the system account, letting one process play two students without root.
    options.account = account;
    return std::make_unique<ExamServer>(ExamFolders{folder("Tests"), folder("Rezult"), folder("Otchety")},
                                        options);
}

Reply TestKeeperRules::ask(ExamServer &s, const Request &request)
{
    const std::optional<Reply> reply = decodeReply(s.handle(encode(request)));
    // A reply that cannot be decoded comes back as Invalid, so the check for the expected type
    // fails with an ordinary message and nothing reads an empty optional.
    return reply ? *reply : Reply(Invalid{QStringLiteral("the reply did not decode")});
}

QString TestKeeperRules::plantAttempt(const QString &account, qint64 secondsAgo, qint64 clockSeconds)
{
    const Begin b = student(QStringLiteral("Петров"));
    TCheckpoint cp = zeroRecord<TCheckpoint>();
    cp.Serial = 3;
    checkpoint::drawAttemptId(cp);
    cp.Fam.assign(b.fam);
    cp.Name.assign(b.name);
    cp.Otch.assign(b.otch);
    cp.TestFile.assign(b.testFile);
    cp.NameTest = m_test.NameTest;
    cp.Computer.assign(QStringLiteral("kab3-pc01"));
    cp.Account.assign(account);
    const QByteArray digest = checkpoint::testDigest(m_test);
    // Ties the checkpoint to the content of the test, not just its file name; it has to be taken
    // from the same m_test that init() wrote.
    std::memcpy(cp.TestDigest, digest.constData(), CheckpointDigestSize);
    cp.Kol = m_test.Kol;
    cp.KolMin = m_test.KolMin;
    // Gives questions 1, 3, 5, 7, 9 and 11: all different and all within the twenty of the test.
    for (int p = 0; p < cp.Kol; ++p)
        cp.Poryadok[p] = 2 * p + 1;
    // The student stands at the second position, with variant 3 selected but not yet moved on
    // from. Only the first position, question 1, has an answer, and a right one. A fresh attempt
    // has DanoOtvetov 1, so the 2 here tells them apart.
    cp.Tek = 2;
    cp.DanoOtvetov = 2;
    cp.Selected = 3;
    cp.Otvety[0] = {1, rightAnswer(1), 1, {}};
    cp.ClockSeconds = clockSeconds;
    const QDateTime saved = QDateTime::currentDateTime().addSecs(-secondsAgo);
    // Counts back from the moment of saving: saved 300 seconds ago with 60 on the clock, the
    // attempt began 360 seconds ago. The three time fields have to agree with each other.
    cp.Started = toDateTimeValue(saved.addSecs(-clockSeconds));
    cp.Saved = toDateTimeValue(saved);
    cp.SavedUtcMs = saved.toMSecsSinceEpoch();
    // The name is made from the record, so it is asked for only after the fields are filled in.
    const QString path = folder("Rezult") + QLatin1Char('/') + checkpoint::fileName(cp);
    writeBytes(path, checkpoint::encode(cp));
    // Written when it says, as the keeper writes it.
    QFile file(path);
    // setFileTime() works only on an open file, and it comes after the writing, which would
    // otherwise set the time to now.
    if (file.open(QIODevice::ReadWrite))
        file.setFileTime(saved, QFileDevice::FileModificationTime);
    return path;
}

void TestKeeperRules::outcomeSentAsTheRulesSay_data()
{
    QTest::addColumn<QByteArray>("rules"); // empty: no rules file
    QTest::addColumn<exam::Outcome>("outcome");
    // With no rules file the statuses are shown, the same as when the rules ask for them.
    QTest::newRow("no rules file: a practice test") << QByteArray() << Outcome::Statuses;
    QTest::newRow("итог = статусы") << QByteArray("итог = статусы") << Outcome::Statuses;
    QTest::newRow("итог = процент") << QByteArray("итог = процент") << Outcome::Percent;
    QTest::newRow("итог = ничего") << QByteArray("итог = ничего") << Outcome::Nothing;
    // Both rules together: the limit on attempts must not change what is shown.
    QTest::newRow("«Экзамен»") << QByteArray("попыток = 1\nитог = процент\n") << Outcome::Percent;
}

// What the window is not to show is never sent; the record keeps it all.
void TestKeeperRules::outcomeSentAsTheRulesSay()
{
    QFETCH(QByteArray, rules);
    QFETCH(exam::Outcome, outcome);
    // An empty row must leave no file at all; an empty rules file would be a different case.
    if (!rules.isEmpty())
        writeRules(rules);
    KeeperProcess k(program());
    const std::optional<Reply> first = k.ask(student(QStringLiteral("Сидоров")));
    QVERIFY(first && std::holds_alternative<Started>(*first));
    const Started started = std::get<Started>(*first);
    // Right, wrong, right, ... and the last one right at the end.
    for (int p = 1; p < m_test.Kol; ++p) {
        const int q = started.kept.poryadok[p];
        // Odd positions get the right answer. Even ones get the next variant, with 4 wrapping to
        // 1, so it is always between 1 and 4 and never the right one. Positions 1, 3 and 5 are
        // right here and position 6 at the end: 4 of 6, or 400/6 percent.
        QVERIFY(k.ask(Move{MoveKind::Next, 0, p % 2 ? rightAnswer(q) : rightAnswer(q) % 4 + 1}));
    }
    const std::optional<Reply> last = k.ask(End{rightAnswer(started.kept.poryadok[m_test.Kol])});
    QVERIFY(last && std::holds_alternative<Ended>(*last));
    const Ended ended = std::get<Ended>(*last);
    QCOMPARE(ended.outcome, outcome);
    TRezult onDisk = zeroRecord<TRezult>();
    const QByteArray recordBytes = fileBytes(ended.resultsPath);
    // The size is checked before the bytes are copied into the record, so a short file fails here
    // and is not read past its end.
    QCOMPARE(recordBytes.size(), qsizetype(sizeof onDisk));
    std::memcpy(&onDisk, recordBytes.constData(), sizeof onDisk);
    QCOMPARE(marked(onDisk), 4);
    QCOMPARE(onDisk.Procent, 400.0 / 6);
    // The record on disk has the four marks under every rule; the reply has them only when
    // statuses are allowed, and zeros otherwise.
    QCOMPARE(marked(ended.rezult), outcome == Outcome::Statuses ? 4 : 0);
    // The percent is withheld only by «ничего»; under «процент» it is sent although the marks are
    // not.
    QCOMPARE(ended.rezult.Procent, outcome == Outcome::Nothing ? 0.0 : 400.0 / 6);
    // The student's own answers are sent under every rule, since they tell nothing of the key.
    for (int p = 1; p <= m_test.Kol; ++p)
        QCOMPARE(ended.rezult.otvet(p).Otvet, onDisk.otvet(p).Otvet);
    QCOMPARE(files("Otchety").size(), 1);
    QCOMPARE(k.exitCode(), 0);
}

void TestKeeperRules::madeUpNamesCountAsTheAccount_data()
{
    QTest::addColumn<QByteArray>("rules");
    QTest::addColumn<int>("allowed");
    QTest::newRow("«Экзамен»: one attempt") << QByteArray("попыток = 1\nитог = процент") << 1;
    QTest::newRow("two attempts") << QByteArray("попыток = 2") << 2;
    // The loop makes five tries, so 5 means that none was refused.
    QTest::newRow("без ограничений") << QByteArray("попыток = без ограничений") << 5;
}

// Attempts under made-up names, each ended at once, count as the account's.
void TestKeeperRules::madeUpNamesCountAsTheAccount()
{
    QFETCH(QByteArray, rules);
    QFETCH(int, allowed);
    writeRules(rules);
    int ended = 0;
    for (int i = 0; i < 5; ++i) {
        KeeperProcess k(program());
        // Adds the letters А to Д, giving five different surnames under one account.
        const std::optional<Reply> first = k.ask(student(QStringLiteral("Выдуманный%1").arg(QChar(u'А' + i))));
        QVERIFY(first);
        // With two attempts allowed, i = 0 and 1 are served and i = 2, 3 and 4 are refused. The
        // refusal answers Begin itself, so no question is drawn for them.
        if (i >= allowed) {
            QVERIFY(std::holds_alternative<Refused>(*first));
            QVERIFY2(std::get<Refused>(*first).text.contains(QStringLiteral("начинать больше нельзя")),
                     qPrintable(std::get<Refused>(*first).text));
            continue;
        }
        QVERIFY(std::holds_alternative<Started>(*first));
        // Ended at once, so that it counts as a finished attempt; one left open would be taken up
        // again instead.
        const std::optional<Reply> last = k.ask(End{1});
        QVERIFY(last && std::holds_alternative<Ended>(*last));
        ++ended;
    }
    QCOMPARE(ended, allowed);
    // One record for each attempt that ended: the refused ones left nothing behind.
    QCOMPARE(files("Rezult").filter(QRegularExpression(QStringLiteral("^Выдуманный.*\\.tst$"))).size(), allowed);
    // Another test is another count.
    writeTest(folder("Tests/u.tst"), m_test);
    // Same questions and same account, but another file name, so the attempts used up on t.tst do
    // not matter.
    KeeperProcess other(program());
    const std::optional<Reply> r = other.ask(student(QStringLiteral("Выдуманный"), QStringLiteral("u.tst")));
    QVERIFY(r && std::holds_alternative<Started>(*r));
}

// With a limit, an interrupted attempt is taken up, never traded for a new
// draw and a new clock, whatever the names typed.
void TestKeeperRules::interruptedExamGoesOn()
{
    writeRules("попыток = 1\nитог = процент");
    std::array<int, MaxQuestions + 1> order{};
    {
        // The inner blocks make sure one keeper is gone before the next is started on the same
        // folder.
        KeeperProcess k(program());
        const std::optional<Reply> first = k.ask(student(QStringLiteral("Орлов")));
        QVERIFY(first && std::holds_alternative<Started>(*first));
        // Kept to be compared with the second start: a new draw would almost certainly give
        // another order.
        order = std::get<Started>(*first).kept.poryadok;
        QVERIFY(k.ask(Move{MoveKind::Next, 0, 2}));
        // No farewell, as in a crash or a power cut: what the next keeper finds is what had
        // reached the disk by now.
        k.kill();
    }
    {
        KeeperProcess k(program());
        const std::optional<Reply> again = k.ask(student(QStringLiteral("Орлов")));
        // Started comes straight away, not Offer: under a limit there is no choice between going
        // on and beginning anew.
        QVERIFY(again && std::holds_alternative<Started>(*again));
        const Started &started = std::get<Started>(*again);
        QVERIFY(!started.fresh);
        QCOMPARE(started.kept.poryadok, order);
        QVERIFY2(started.notice.contains(QStringLiteral("прерванная попытка продолжается")), qPrintable(started.notice));
        k.kill();
    }
    KeeperProcess other(program());
    const std::optional<Reply> r = other.ask(student(QStringLiteral("Соколов")));
    // Another surname on the same account neither takes over the attempt of «Орлов» nor gets one
    // of its own, since the single attempt is already used.
    QVERIFY(r && std::holds_alternative<Refused>(*r));
}

void TestKeeperRules::brokenRulesRefuseTheTest()
{
    // A word where a number is expected. The test is refused and the line named; falling back to
    // the rules of a practice test would show the statuses.
    writeRules("попыток = одна");
    KeeperProcess k(program());
    const std::optional<Reply> r = k.ask(student(QStringLiteral("Орлов")));
    QVERIFY(r && std::holds_alternative<Refused>(*r));
    QVERIFY2(std::get<Refused>(*r).text.contains(QStringLiteral("правила (файл «t.rules») записаны с ошибкой: "
                                                                "строка 1")),
             qPrintable(std::get<Refused>(*r).text));
    QCOMPARE(files("Rezult"), QStringList());
}

void TestKeeperRules::classmatesNamesNeverReachTheirAttempt_data()
{
    QTest::addColumn<qint64>("clockSeconds"); // on the classmate's clock
    // 100 of the 600 seconds are used, so the owner can still go on.
    QTest::newRow("the classmate's attempt goes on") << qint64(100);
    QTest::newRow("the classmate's time ran out") << qint64(600);
}

// Another account types a classmate's three names: it sees nothing of the
// classmate's attempt, ends nothing of it, and its own attempt stays apart.
void TestKeeperRules::classmatesNamesNeverReachTheirAttempt()
{
    QFETCH(qint64, clockSeconds);
    const QString theirs = plantAttempt(QStringLiteral("petrov"), 5, clockSeconds);
    // Taken before the other account does anything, to compare byte for byte afterwards.
    const QByteArray before = fileBytes(theirs);
    {
        auto s = server(QStringLiteral("ivanov"));
        const Reply r = ask(*s, student(QStringLiteral("Петров")));
        const auto *started = std::get_if<Started>(&r);
        QVERIFY(started);
        // The planted attempt has the same names and the same test, so only the account can make
        // this one a new attempt.
        QVERIFY(started->fresh);
        // Matters in the second row: the classmate's 600 seconds must not end an attempt that has
        // just begun.
        QVERIFY(!started->timeUp);
        // A new attempt stands at its first position. A 2 here would mean the planted checkpoint
        // had been taken up.
        QCOMPARE(started->kept.danoOtvetov, 1);
        // The notice says that an attempt exists under another account, but not how far it has
        // gone.
        QVERIFY(started->notice.contains(QStringLiteral("под другой учётной записью")));
        QVERIFY(!started->notice.contains(QStringLiteral("Дано ответов")));
        // Ending is tried as well, because it records a result and removes a checkpoint, and that
        // must be its own.
        const Reply end = ask(*s, End{1});
        QVERIFY(std::holds_alternative<Ended>(end));
    }
    QCOMPARE(fileBytes(theirs), before);
    // The classmate, registering, finds the attempt as it was.
    auto s = server(QStringLiteral("petrov"));
    const Reply r = ask(*s, student(QStringLiteral("Петров")));
    if (clockSeconds < 600) {
        QVERIFY(std::holds_alternative<Offer>(r));
        const Reply taken = ask(*s, Continue{true});
        QVERIFY(std::holds_alternative<Started>(taken));
        // Index 1 of the reply is the first position, the one planted as answered.
        QCOMPARE(std::get<Started>(taken).kept.otvety[1].Otvet, rightAnswer(1));
    } else {
        QVERIFY(std::holds_alternative<Started>(r));
        // With the time used up there is nothing to offer: the attempt is opened at once, marked
        // as out of time.
        QVERIFY(std::get<Started>(r).timeUp);
    }
}

// The same through the real program under two real accounts: root's attempt
// is left alone by an attempt the unprivileged account begins.
void TestKeeperRules::classmatesNamesAsAnotherUser()
{
    if (::geteuid() != 0)
        QSKIP("needs root to start the keeper as another user");
    // A temporary folder is open to its owner alone, so without this the second account could not
    // enter it, let alone write there.
    for (const char *sub : {"", "/Tests", "/Rezult", "/Otchety"})
        QVERIFY(::chmod(QFile::encodeName(m_dir.path() + QLatin1String(sub)).constData(), 0777) == 0);
    QVERIFY(::chmod(QFile::encodeName(folder("Tests/t.tst")).constData(), 0644) == 0);
    QString theirs;
    {
        KeeperProcess k(program());
        QVERIFY(k.ask(student(QStringLiteral("Петров"))));
        QVERIFY(k.ask(Move{MoveKind::Next, 0, 4}));
        // Hanging up ends the keeper in an orderly way with exit code 0 and leaves the attempt on
        // disk unfinished.
        k.hangUp();
        QCOMPARE(k.exitCode(), 0);
        // The checkpoint is the only file in the folder at this point, so the first name is the
        // right one.
        theirs = folder("Rezult") + QLatin1Char('/') + files("Rezult").first();
    }
    const QByteArray before = fileBytes(theirs);
    KeeperProcess k(program(), KeeperProcess::Start::as(65534));
    const std::optional<Reply> r = k.ask(student(QStringLiteral("Петров")));
    QVERIFY(r && std::holds_alternative<Started>(*r));
    QVERIFY(std::get<Started>(*r).fresh);
    QVERIFY(std::get<Started>(*r).notice.contains(QStringLiteral("под другой учётной записью")));
    k.hangUp();
    QCOMPARE(k.exitCode(), 0);
    QCOMPARE(fileBytes(theirs), before);
    // Two checkpoints side by side, one for each account, though the names and the test are the
    // same.
    QCOMPARE(files("Rezult").size(), 2);
}

void TestKeeperRules::interruptionsCountOnTheClock_data()
{
    QTest::addColumn<qint64>("secondsAgo");   // when the checkpoint was last written
    QTest::addColumn<qint64>("clockSeconds"); // on its clock then
    QTest::addColumn<bool>("timeUp");
    // 300 + 60 = 360 seconds, under the 600 allowed.
    QTest::newRow("killed 5 min ago, 1 min used") << qint64(300) << qint64(60) << false;
    // 600 + 60 = 660 seconds, over the limit, though the clock in the checkpoint shows only 60.
    QTest::newRow("killed 10 min ago, 1 min used") << qint64(600) << qint64(60) << true;
    QTest::newRow("killed just now") << qint64(1) << qint64(200) << false;
}

// The attempt's time is the wall clock's since it began: a kill, a power cut
// or a window that stopped reading never stops it.
void TestKeeperRules::interruptionsCountOnTheClock()
{
    QFETCH(qint64, secondsAgo);
    QFETCH(qint64, clockSeconds);
    QFETCH(bool, timeUp);
    // The keeper runs under the same account as this test, so it takes the planted attempt for its
    // own.
    plantAttempt(AttemptKeeper::accountName(), secondsAgo, clockSeconds);
    KeeperProcess k(program());
    std::optional<Reply> r = k.ask(student(QStringLiteral("Петров")));
    QVERIFY(r);
    // There is no rules file, so an attempt with time left is offered first; one without is opened
    // directly.
    if (!timeUp) {
        QVERIFY(std::holds_alternative<Offer>(*r));
        r = k.ask(Continue{true});
        QVERIFY(r && std::holds_alternative<Started>(*r));
    }
    QVERIFY(std::holds_alternative<Started>(*r));
    const Started &started = std::get<Started>(*r);
    QCOMPARE(started.timeUp, timeUp);
    // The clock stops at the limit: 660 seconds are reported as 600.
    const qint64 used = std::min<qint64>(secondsAgo + clockSeconds, 600);
    // A second may pass between planting and reading.
    QVERIFY2(started.kept.clockSeconds >= used && started.kept.clockSeconds <= used + 2,
             qPrintable(QString::number(started.kept.clockSeconds)));
    // Ending must work in every row, also when the time ran out during the interruption.
    const std::optional<Reply> end = k.ask(End{1});
    QVERIFY(end && std::holds_alternative<Ended>(*end));
    QVERIFY(!std::get<Ended>(*end).textReportPath.isEmpty());
    const QString text = Cp1251::decode(fileBytes(std::get<Ended>(*end).textReportPath));
    // The report has to tell the teacher that the interruptions are counted in the time of the
    // test.
    QVERIFY2(text.contains(QStringLiteral("входят во время тестирования")), qPrintable(text));
}

// A selection saves the clock as it stands, not as the last move left it.
void TestKeeperRules::selectionKeepsTheClock()
{
    qint64 seconds = 10;
    ExamServer::Options options;
    options.seed = 3;
    // Holds a reference to seconds, which therefore has to be declared before the server and
    // outlive it.
    options.attemptSeconds = [&seconds] { return seconds; };
    ExamServer s(ExamFolders{folder("Tests"), folder("Rezult"), folder("Otchety")}, options);
    QVERIFY(std::holds_alternative<Started>(ask(s, student(QStringLiteral("Петров")))));
    seconds = 40;
    QVERIFY(std::holds_alternative<Going>(ask(s, Select{3})));
    // The reply may come before the checkpoint is written; flush() waits for it, or the file read
    // next could still be the earlier one.
    s.keeper()->flush();
    const checkpoint::Read read = checkpoint::readFile(s.keeper()->path());
    QVERIFY2(read.status == checkpoint::Status::Ok, qPrintable(read.reason));
    QCOMPARE(read.cp.Selected, 3);
    // 10 here would mean the selection was saved with the clock of the start.
    QCOMPARE(read.cp.ClockSeconds, 40);
}

void TestKeeperRules::tightLimits_data()
{
    QTest::addColumn<qint64>("soft");
    QTest::addColumn<qint64>("hard"); // -1: unlimited
    QTest::addColumn<bool>("refused");
    QTest::newRow("1 byte") << qint64(1) << qint64(1) << true;
    QTest::newRow("one record's size") << qint64(1088) << qint64(1088) << true;
    QTest::newRow("2 KiB") << qint64(2048) << qint64(2048) << true;
    // The soft limit is as low as in the row above, but the hard one leaves room, and a process
    // may raise its own soft limit up to the hard one.
    QTest::newRow("2 KiB, raised by the keeper") << qint64(2048) << qint64(-1) << false;
}

// Under a file-size limit the keeper neither shows a question it cannot keep
// nor dies in the middle of a file.
void TestKeeperRules::tightLimits()
{
    QFETCH(qint64, soft);
    QFETCH(qint64, hard);
    QFETCH(bool, refused);
    rlimit limit{rlim_t(soft), hard < 0 ? RLIM_INFINITY : rlim_t(hard)};
    KeeperProcess k(program(), KeeperProcess::Start::limited(limit));
    const std::optional<Reply> r = k.ask(student(QStringLiteral("Петров")));
    QVERIFY(r);
    if (refused) {
        // Refused in answer to Begin, so no question has been sent.
        QVERIFY(std::holds_alternative<Refused>(*r));
        QVERIFY2(std::get<Refused>(*r).text.contains(QStringLiteral("размер записываемого файла")),
                 qPrintable(std::get<Refused>(*r).text));
        // A refusal leaves the conversation open for another choice, so the keeper has to be hung
        // up on before its exit code is read.
        k.hangUp();
        QCOMPARE(k.exitCode(), 0);
        // The list includes hidden files, so this also shows that no half-written temporary was
        // left.
        QCOMPARE(files("Rezult"), QStringList());
        QCOMPARE(files("Otchety"), QStringList());
        return;
    }
    QVERIFY(std::holds_alternative<Started>(*r));
    const std::optional<Reply> end = k.ask(End{1});
    QVERIFY(end && std::holds_alternative<Ended>(*end));
    // The single file is the result: the checkpoint is gone once the attempt has ended.
    QCOMPARE(files("Rezult").size(), 1);
    QCOMPARE(files("Otchety").size(), 1);
    QCOMPARE(k.exitCode(), 0);
}

void TestKeeperRules::onlyTestsAreServed_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("said");
    QByteArray gift;
    for (int i = 0; gift.size() < 110000; ++i)
        gift += "::Вопрос " + QByteArray::number(i) + ":: Сколько будет 2+2? {=4 ~3 ~5 ~22}\n\n";
    QTest::newRow("a question file saved as .tst") << "export.tst" << gift << "не файл теста";
    // The same bytes as above, but this time the name is refused, so the message has to speak of
    // the ending and not of the content.
    QTest::newRow("a question file under its own name") << "export.gift" << gift << "не оканчивается на .tst";
    TTest wrongKey = sampleTest(5, 5);
    // Variants run from 1 to 4, so 7 can never be chosen; the message must name the question and
    // the value.
    wrongKey.vopros(3).PravOtvet = 7;
    QTest::newRow("a right answer out of range")
        << "key.tst" << QByteArray(reinterpret_cast<const char *>(&wrongKey), sizeof wrongKey)
        << "у вопроса 3 номер верного ответа 7";
    TTest longName = sampleTest(5, 5);
    // The length is stored beside the text and trusted by whoever reads it, so one larger than the
    // field must be caught before use.
    longName.NameTest.Length = 200;
    QTest::newRow("a name longer than its field")
        << "name.tst" << QByteArray(reinterpret_cast<const char *>(&longName), sizeof longName)
        << "длина названия теста";
    TTest leftOver = sampleTest(5, 5);
    // The test has five questions, so question 60 has to be blank; anything there means the file
    // is not what it claims to be.
    leftOver.vopros(60).PravOtvet = 0x20202020;
    QTest::newRow("bytes after the questions")
        << "tail.tst" << QByteArray(reinterpret_cast<const char *>(&leftOver), sizeof leftOver)
        << "у вопроса 60";
}

void TestKeeperRules::onlyTestsAreServed()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, said);
    writeBytes(folder("Tests") + QLatin1Char('/') + name, bytes);
    KeeperProcess k(program());
    const std::optional<Reply> r = k.ask(student(QStringLiteral("Петров"), name));
    QVERIFY(r && std::holds_alternative<Refused>(*r));
    const QString text = std::get<Refused>(*r).text;
    // Two things are asked for: the general statement and the particular reason, so a refusal on
    // other grounds does not pass.
    QVERIFY2(text.contains(QStringLiteral("не файл теста")) && text.contains(said), qPrintable(text));
    QCOMPARE(files("Rezult"), QStringList());
}

// Set-group-ID, the keeper works only where root placed it. Copied into a
// folder a student owns (as a hard link would put it), it refuses; in a
// folder only root may change, it works.
void TestKeeperRules::keeperLinkedElsewhereRefuses()
{
    if (::geteuid() != 0)
        QSKIP("needs root to make a set-group-ID program and to run it as another user");
    const auto place = [&](const QString &root, uid_t owner) {
        for (const char *sub : {"", "/Tests", "/Rezult", "/Otchety"}) {
            const QByteArray dir = QFile::encodeName(root + QLatin1String(sub));
            QVERIFY(QDir().mkpath(root + QLatin1String(sub)));
            QVERIFY(::chown(dir.constData(), owner, 0) == 0);
            // The folder itself can be entered by everyone but changed by its owner only. The
            // three inside admit just the owner and the group, and their set-group-ID bit gives
            // new files the folder's group.
            QVERIFY(::chmod(dir.constData(), *sub ? 02770 : 0755) == 0);
        }
        writeTest(root + QStringLiteral("/Tests/t.tst"), m_test);
        const QByteArray keeper = QFile::encodeName(root + QStringLiteral("/zorvat-popytka"));
        QVERIFY(QFile::copy(program(), QFile::decodeName(keeper)));
        // The owner is set before the mode, because changing the owner of a program clears its
        // set-group-ID bit.
        QVERIFY(::chown(keeper.constData(), 0, 0) == 0);
        QVERIFY(::chmod(keeper.constData(), 02755) == 0);
    };
    // A student's folder: the student owns it.
    QTemporaryDir home(QStringLiteral("/run/lab-keeper-home-XXXXXX"));
    QVERIFY(home.isValid());
    place(home.path(), 65534);
    {
        // Started by the very account that owns the folder, the one that could have put the copy
        // there.
        KeeperProcess k(home.path() + QStringLiteral("/zorvat-popytka"), KeeperProcess::Start::as(65534));
        const std::optional<Reply> r = k.ask(student(QStringLiteral("Петров")));
        QVERIFY(r && std::holds_alternative<Refused>(*r));
        QVERIFY2(std::get<Refused>(*r).text.contains(QStringLiteral("не из папки, в которую её установили")),
                 qPrintable(std::get<Refused>(*r).text));
        k.hangUp();
        // Set-group-ID, the sanitizer build's leak check cannot run and says so
        // with exit code 1; a signal would be a crash.
        QVERIFY(k.exitCode() < 128);
        QCOMPARE(QDir(home.path() + QStringLiteral("/Rezult")).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
    // Where root alone may change anything, the same program works.
    QTemporaryDir installed(QStringLiteral("/run/lab-keeper-XXXXXX"));
    QVERIFY(installed.isValid());
    QVERIFY(::chmod(QFile::encodeName(installed.path()).constData(), 0755) == 0);
    // Root owns everything here. The program and the account that starts it are the same as
    // before, so the owner of the folders is what makes the difference.
    place(installed.path(), 0);
    KeeperProcess k(installed.path() + QStringLiteral("/zorvat-popytka"), KeeperProcess::Start::as(65534));
    const std::optional<Reply> r = k.ask(student(QStringLiteral("Петров")));
    QVERIFY2(r && std::holds_alternative<Started>(*r),
             qPrintable(r && std::holds_alternative<Refused>(*r) ? std::get<Refused>(*r).text : QString()));
    k.hangUp();
    QVERIFY(k.exitCode() < 128);
    // The account that started the keeper does not own Rezult, and the folder admits only owner
    // and group, so this file could be written through the group alone.
    QCOMPARE(QDir(installed.path() + QStringLiteral("/Rezult")).entryList({QStringLiteral("*.chk")}, QDir::Files).size(), 1);
}

// Temporary files of this account's writes killed long ago go at the next
// registration; a write that may still run, and another account's, stay.
void TestKeeperRules::staleTemporariesOfTheAccountGo()
{
    const QDateTime hourAgo = QDateTime::currentDateTime().addSecs(-3600);
    const auto make = [&](const QString &path, const QDateTime &changed) {
        writeBytes(path, QByteArray(1088, 'x'));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // The time is set after the content is written, since writing would move it to now.
        QVERIFY(file.setFileTime(changed, QFileDevice::FileModificationTime));
    };
    // A temporary name is ".lab-" and six more characters, as here; the longer name below does not
    // fit and must stay, however old.
    make(folder("Rezult/.lab-old001"), hourAgo);
    make(folder("Otchety/.lab-old002"), hourAgo);
    make(folder("Rezult/.lab-new001"), QDateTime::currentDateTime());
    make(folder("Rezult/.lab-stale-but-not-ours"), hourAgo); // not a temporary name
    const bool root = ::geteuid() == 0;
    if (root) {
        // Old enough and rightly named, so its owner is the only reason to keep it. Giving a file
        // away takes root, and without root this case is left out.
        make(folder("Rezult/.lab-other1"), hourAgo);
        QVERIFY(::chown(QFile::encodeName(folder("Rezult/.lab-other1")).constData(), 65534, 65534) == 0);
    }
    KeeperProcess k(program());
    const std::optional<Reply> r = k.ask(student(QStringLiteral("Петров")));
    QVERIFY(r && std::holds_alternative<Started>(*r));
    k.hangUp();
    QCOMPARE(k.exitCode(), 0);
    // The new attempt has its checkpoint in the same folder, so only names with the temporary
    // prefix are compared.
    QStringList left = files("Rezult").filter(QRegularExpression(QStringLiteral("^\\.lab-")));
    QStringList expected{QStringLiteral(".lab-new001"), QStringLiteral(".lab-stale-but-not-ours")};
    if (root)
        expected << QStringLiteral(".lab-other1");
    expected.sort();
    QCOMPARE(left, expected);
    // The old temporary is gone from the reports folder too, and the attempt, not yet ended, has
    // written no report.
    QCOMPARE(files("Otchety"), QStringList());
}

QTEST_GUILESS_MAIN(TestKeeperRules)
#include "tst_keeper_rules.moc"
