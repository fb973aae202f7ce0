// The attempt's keeper as it answers requests: it never shows the key before
// the attempt is recorded, its own clock refuses late answers, it opens
// nothing but a bare name in the Tests folder, and no request, however
// broken, makes it crash, write elsewhere or reveal a key without a record.
#include "AttemptKeeper.h"
#include "Checkpoint.h"
#include "Cp1251.h"
#include "DateTimeValue.h"
#include "ExamServer.h"
#include "FileBytes.h"
#include "Protocol.h"
#include "TestFiles.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

using namespace exam;

namespace {

const Begin Student{QStringLiteral("Иванов"), QStringLiteral("Иван"), QStringLiteral("Иванович"),
                    QStringLiteral("t.tst"), QStringLiteral("ru_RU")};

QStringList filesUnder(const QString &root)
{
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(root).relativeFilePath(it.next());
    files.sort();
    return files;
}

} // namespace

class TestExamServer : public QObject {
    Q_OBJECT
private slots:
    void init();
    void startedShowsNoKey();
    void answersAfterTheLimitAreNotRecorded();
    void leavingKeepsTheClock();
    void endRecordsBeforeShowingStatuses();
    void endRefusedWhileNothingCanBeWritten();
    void hostileRequests_data();
    void hostileRequests();
    void testNamesOutsideTests_data();
    void testNamesOutsideTests();
    void fuzzedConversations();

private:
    std::unique_ptr<ExamServer> server(qint64 *seconds = nullptr);
    Reply ask(ExamServer &s, const Request &request);
    QString folder(const char *name) const { return m_dir.filePath(QLatin1String(name)); }

    QTemporaryDir m_dir;
    TTest m_test;
};

void TestExamServer::init()
{
    QVERIFY(m_dir.isValid());
    QDir(m_dir.path()).removeRecursively();
    QVERIFY(QDir().mkpath(m_dir.path()));
    for (const char *sub : {"Tests", "Rezult", "Otchety"})
        QVERIFY(QDir(m_dir.path()).mkpath(QLatin1String(sub)));
    m_test = sampleTest(12, 5, 2);
    writeTest(folder("Tests/t.tst"), m_test);
    // A test outside the folder that nobody must reach.
    writeTest(m_dir.filePath(QStringLiteral("secret.tst")), sampleTest(3, 3));
}

std::unique_ptr<ExamServer> TestExamServer::server(qint64 *seconds)
{
    ExamServer::Options options;
    options.seed = 7;
    if (seconds)
        options.attemptSeconds = [seconds] { return *seconds; };
    else
        options.attemptSeconds = [] { return qint64(0); };
    return std::make_unique<ExamServer>(
        ExamFolders{folder("Tests"), folder("Rezult"), folder("Otchety")}, options);
}

Reply TestExamServer::ask(ExamServer &s, const Request &request)
{
    const std::optional<Reply> reply = decodeReply(s.handle(encode(request)));
    if (!reply)
        return Invalid{QStringLiteral("the reply did not decode")};
    return *reply;
}

void TestExamServer::startedShowsNoKey()
{
    auto s = server();
    const Reply reply = ask(*s, Student);
    const auto *started = std::get_if<Started>(&reply);
    QVERIFY(started);
    QVERIFY(!holdsAnyKey(started->view));
    // The questions drawn are there to show; the others are not sent at all.
    int shown = 0;
    for (int q = 1; q <= MaxQuestions; ++q) {
        const bool drawn = std::find(started->kept.poryadok.begin() + 1,
                                     started->kept.poryadok.begin() + 1 + m_test.Kol, q)
                           != started->kept.poryadok.begin() + 1 + m_test.Kol;
        const TVopros &v = started->view.vopros(q);
        if (drawn) {
            QCOMPARE(v.Vopros.text(), m_test.vopros(q).Vopros.text());
            ++shown;
        } else {
            QCOMPARE(QByteArray(reinterpret_cast<const char *>(&v), sizeof v),
                     QByteArray(sizeof v, '\0'));
        }
    }
    QCOMPARE(shown, int(m_test.Kol));
    QCOMPARE(started->account, AttemptKeeper::accountName());
    // Moves tell nothing of the answers either.
    const Reply moved = ask(*s, Move{MoveKind::Next, 0, rightAnswer(started->kept.poryadok[1])});
    QVERIFY(std::holds_alternative<Going>(moved));
    QCOMPARE(encode(moved).size(), encode(Going{}).size());
}

// The window's clock can be stopped, slowed or reset by whoever owns the
// window; the keeper's is the one that counts.
void TestExamServer::answersAfterTheLimitAreNotRecorded()
{
    qint64 seconds = 0;
    auto s = server(&seconds);
    QVERIFY(std::holds_alternative<Started>(ask(*s, Student)));
    QVERIFY(std::holds_alternative<Going>(ask(*s, Move{MoveKind::Next, 0, 3})));
    seconds = 119;
    auto going = std::get<Going>(ask(*s, Move{MoveKind::Next, 0, 2}));
    QVERIFY(!going.timeUp);
    QCOMPARE(s->attempt()->Tek, 3);
    seconds = 120; // two minutes allowed
    going = std::get<Going>(ask(*s, Move{MoveKind::Next, 0, 4}));
    QVERIFY(going.timeUp);
    QCOMPARE(s->attempt()->Tek, 3);
    QCOMPARE(s->attempt()->DanoOtvetov, 3);
    QCOMPARE(s->attempt()->rezult().otvet(3).Otvet, 0); // the late answer is nowhere
    // Ending still works and records the answer selected when the time ran
    // out (the variant the last move carried there), not the one the end brings.
    const auto ended = std::get<Ended>(ask(*s, End{1}));
    QCOMPARE(ended.rezult.DanoOtvetov, 3);
    QCOMPARE(ended.rezult.otvet(3).Otvet, 2);
    QCOMPARE(ended.rezult.Vremya, durationValue(0, 2, 0));
}

// The window killed: the checkpoint holds the keeper's clock as it was then,
// and the continuation starts from it.
void TestExamServer::leavingKeepsTheClock()
{
    qint64 seconds = 0;
    {
        auto s = server(&seconds);
        QVERIFY(std::holds_alternative<Started>(ask(*s, Student)));
        seconds = 97;
        s->leave();
    }
    const QStringList kept = QDir(folder("Rezult")).entryList({QStringLiteral("*.chk")}, QDir::Files);
    QCOMPARE(kept.size(), 1);
    QCOMPARE(checkpoint::readFile(folder("Rezult/") + kept.first()).cp.ClockSeconds, 97);

    auto again = server();
    const Reply offer = ask(*again, Student);
    QVERIFY(std::holds_alternative<Offer>(offer));
    const auto started = std::get<Started>(ask(*again, Continue{true}));
    QVERIFY(!started.fresh);
    QCOMPARE(started.kept.clockSeconds, 97);
}

void TestExamServer::endRecordsBeforeShowingStatuses()
{
    auto s = server();
    const auto started = std::get<Started>(ask(*s, Student));
    for (int p = 1; p < m_test.Kol; ++p)
        ask(*s, Move{MoveKind::Next, 0, rightAnswer(started.kept.poryadok[p])});
    const auto ended = std::get<Ended>(ask(*s, End{rightAnswer(started.kept.poryadok[m_test.Kol])}));
    QCOMPARE(ended.rezult.Procent, 100.0);
    QVERIFY(ended.resultsError.isEmpty() && ended.textReportError.isEmpty());
    QCOMPARE(fileBytes(ended.resultsPath), bytesOf(ended.rezult));
    QVERIFY(ended.resultsPath.startsWith(folder("Rezult/")));
    QVERIFY(ended.textReportPath.startsWith(folder("Otchety/")));
    QVERIFY(Cp1251::decode(fileBytes(ended.textReportPath))
                .endsWith(QStringLiteral("Учётная запись: ") + AttemptKeeper::accountName()
                          + QStringLiteral("\r\n")));
    // The checkpoint is gone, and nothing more is taken.
    QCOMPARE(QDir(folder("Rezult")).entryList({QStringLiteral("*.chk")}, QDir::Files), QStringList());
    QVERIFY(s->over());
    QVERIFY(std::holds_alternative<Invalid>(ask(*s, Status{})));
}

// Neither the record nor the ended attempt reaches the disk: no statuses,
// and the attempt goes on until one of them does.
void TestExamServer::endRefusedWhileNothingCanBeWritten()
{
    auto s = server();
    QVERIFY(std::holds_alternative<Started>(ask(*s, Student)));
    s->keeper()->flush();
    QVERIFY(QDir(folder("Rezult")).removeRecursively());
    const Reply refused = ask(*s, End{2});
    QVERIFY(std::holds_alternative<Refused>(refused));
    QVERIFY2(std::get<Refused>(refused).text.contains(QStringLiteral("Тестирование не завершено")),
             qPrintable(std::get<Refused>(refused).text));
    QVERIFY(!s->over());
    // The text report comes first and is written once: the end tried again
    // writes the record beside it, not a second report.
    QCOMPARE(filesUnder(folder("Otchety")).size(), 1);

    QVERIFY(QDir().mkpath(folder("Rezult")));
    const auto ended = std::get<Ended>(ask(*s, End{2}));
    QCOMPARE(fileBytes(ended.resultsPath), bytesOf(ended.rezult));
    QCOMPARE(filesUnder(folder("Otchety")).size(), 1);
}

void TestExamServer::hostileRequests_data()
{
    QTest::addColumn<QList<QByteArray>>("bodies");
    const QByteArray begin = encode(Student);
    QTest::newRow("empty body") << QList<QByteArray>{QByteArray()};
    QTest::newRow("unknown request") << QList<QByteArray>{QByteArray("\x7f", 1)};
    QTest::newRow("a reply sent as a request") << QList<QByteArray>{encode(Reply{Going{}})};
    QTest::newRow("begin cut short") << QList<QByteArray>{begin.left(begin.size() - 3)};
    QTest::newRow("begin with bytes after it") << QList<QByteArray>{begin + "x"};
    QTest::newRow("text longer than it says") << QList<QByteArray>{QByteArray("\x01\xff\xff", 3)};
    QTest::newRow("oversized request") << QList<QByteArray>{QByteArray(5000, '\x01')};
    QTest::newRow("end without an attempt") << QList<QByteArray>{encode(End{1})};
    QTest::newRow("move without an attempt") << QList<QByteArray>{encode(Move{MoveKind::Next, 0, 1})};
    QTest::newRow("continue without an offer") << QList<QByteArray>{encode(Continue{true})};
    QTest::newRow("begin twice") << QList<QByteArray>{begin, begin};
    QTest::newRow("variant 5") << QList<QByteArray>{begin, QByteArray("\x03\x05\x00\x00\x00", 5)};
    QTest::newRow("jump to 81")
        << QList<QByteArray>{begin, QByteArray("\x04\x03\x51\x00\x00\x00\x01\x00\x00\x00", 10)};
    QTest::newRow("move kind 9")
        << QList<QByteArray>{begin, QByteArray("\x04\x09\x00\x00\x00\x00\x01\x00\x00\x00", 10)};
    Begin forged = Student;
    forged.otch = QStringLiteral("Иванович\r\nУчётная запись: teacher");
    QTest::newRow("a line break in a name") << QList<QByteArray>{encode(forged)};
    QTest::newRow("names not UTF-8")
        << QList<QByteArray>{QByteArray("\x01\x02\x00\xff\xfe", 5) + begin.mid(1 + 2 + 12)};
}

// Each ends the conversation with Invalid, shows no key and leaves no record.
void TestExamServer::hostileRequests()
{
    QFETCH(QList<QByteArray>, bodies);
    auto s = server();
    std::optional<Reply> last;
    for (const QByteArray &body : bodies) {
        last = decodeReply(s->handle(body));
        QVERIFY(last);
        if (const auto *started = std::get_if<Started>(&*last))
            QVERIFY(!holdsAnyKey(started->view));
        QVERIFY(!std::holds_alternative<Ended>(*last));
    }
    QVERIFY(std::holds_alternative<Invalid>(*last));
    QVERIFY(s->over());
    QVERIFY(std::holds_alternative<Invalid>(ask(*s, End{1})));
    QCOMPARE(QDir(folder("Rezult")).entryList({QStringLiteral("*.tst")}, QDir::Files), QStringList());
}

void TestExamServer::testNamesOutsideTests_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("refusedPolitely"); // a message for the student, else the end
    QTest::addColumn<QString>("says");          // part of that message
    QTest::newRow("parent folder") << "../secret.tst" << false << QString();
    QTest::newRow("absolute path") << m_dir.filePath(QStringLiteral("secret.tst")) << false << QString();
    QTest::newRow("dot dot") << ".." << false << QString();
    QTest::newRow("dot") << "." << false << QString();
    QTest::newRow("empty") << "" << false << QString();
    QTest::newRow("sub folder") << "a/../../secret.tst" << false << QString();
    // A link to a good test, even: it may lead anywhere the keeper can read.
    QTest::newRow("link out of Tests") << "link.tst" << true << "это ссылка на другой файл";
    QTest::newRow("a folder") << "folder.tst" << true << "";
    QTest::newRow("missing") << "none.tst" << true << "";
}

void TestExamServer::testNamesOutsideTests()
{
    QFETCH(QString, name);
    QFETCH(bool, refusedPolitely);
    QFETCH(QString, says);
    QVERIFY(QFile::link(m_dir.filePath(QStringLiteral("secret.tst")), folder("Tests/link.tst")));
    QVERIFY(QDir().mkpath(folder("Tests/folder.tst")));
    Begin begin = Student;
    begin.testFile = name;
    auto s = server();
    const Reply reply = ask(*s, begin);
    if (refusedPolitely) {
        QVERIFY(std::holds_alternative<Refused>(reply));
        QVERIFY2(std::get<Refused>(reply).text.contains(says), qPrintable(std::get<Refused>(reply).text));
        QVERIFY(!s->over()); // another test may be chosen
        QVERIFY(std::holds_alternative<Started>(ask(*s, Student)));
    } else {
        QVERIFY(std::holds_alternative<Invalid>(reply));
    }
    QCOMPARE(QDir(folder("Rezult")).entryList({QStringLiteral("*.tst")}, QDir::Files), QStringList());
}

// Thousands of requests, made by breaking good ones, in conversations that
// begin well or not: the keeper answers every one with a reply that decodes,
// never shows a right answer before the end, shows statuses only with the
// record on disk, and writes nothing outside its two folders.
void TestExamServer::fuzzedConversations()
{
    QRandomGenerator random(2026);
    const QList<QByteArray> good{encode(Student),
                                 encode(Continue{true}),
                                 encode(Continue{false}),
                                 encode(Select{2}),
                                 encode(Move{MoveKind::Next, 0, 1}),
                                 encode(Move{MoveKind::Previous, 0, 4}),
                                 encode(Move{MoveKind::Jump, 2, 3}),
                                 encode(Status{}),
                                 encode(End{2})};
    const QByteArray testBytes = fileBytes(folder("Tests/t.tst"));
    int inputs = 0;
    int ended = 0;
    for (int conversation = 0; conversation < 2000; ++conversation) {
        qint64 seconds = random.bounded(200);
        auto s = server(&seconds);
        const int length = 1 + random.bounded(12);
        for (int i = 0; i < length && !s->over(); ++i) {
            QByteArray body = i == 0 && random.bounded(4) != 0 ? good.first()
                                                               : good.at(random.bounded(good.size()));
            switch (random.bounded(9)) {
            case 0:
            case 1:
            case 2:
            case 3:
            case 4:
                break; // as it is: most requests are good ones, so conversations go deep
            case 5:
                for (int flips = 1 + random.bounded(4); flips > 0; --flips)
                    body[random.bounded(body.size())] = char(random.bounded(256));
                break;
            case 6:
                body.truncate(random.bounded(body.size() + 1));
                break;
            case 7:
                body.append(QByteArray(1 + random.bounded(8), char(random.bounded(256))));
                break;
            default:
                body = QByteArray(random.bounded(64), '\0');
                for (char &c : body)
                    c = char(random.bounded(256));
                break;
            }
            seconds += random.bounded(40);
            ++inputs;
            const std::optional<Reply> reply = decodeReply(s->handle(body));
            QVERIFY2(reply, qPrintable(QStringLiteral("conversation %1, request %2").arg(conversation).arg(i)));
            if (const auto *started = std::get_if<Started>(&*reply))
                QVERIFY(!holdsAnyKey(started->view));
            if (const auto *end = std::get_if<Ended>(&*reply)) {
                ++ended;
                QCOMPARE(fileBytes(end->resultsPath), bytesOf(end->rezult));
            }
        }
        s->leave();
        s.reset();
        // Nothing but checkpoints, results and reports, and the test as it was.
        for (const QString &file : filesUnder(m_dir.path())) {
            QVERIFY2(file == QLatin1String("secret.tst") || file == QLatin1String("Tests/t.tst")
                         || file.startsWith(QLatin1String("Rezult/"))
                         || file.startsWith(QLatin1String("Otchety/")),
                     qPrintable(file));
        }
        // Each conversation starts from empty folders, as a new student's does.
        for (const char *sub : {"Rezult", "Otchety"}) {
            QVERIFY(QDir(folder(sub)).removeRecursively());
            QVERIFY(QDir().mkpath(folder(sub)));
        }
    }
    QVERIFY2(inputs >= 3000, qPrintable(QString::number(inputs)));
    QVERIFY(ended > 0); // some conversations got through to the end
    QCOMPARE(fileBytes(folder("Tests/t.tst")), testBytes);
}

QTEST_GUILESS_MAIN(TestExamServer)
#include "tst_exam_server.moc"
