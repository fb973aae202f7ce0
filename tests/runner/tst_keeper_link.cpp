// The windows with the real keeper program beside them: an attempt taken
// through it, and what the student is told when it is missing, broken or
// dies in the middle of the test, without losing an answer.
#include "Checkpoint.h"
#include "FileDialog.h"
#include "MessageBox.h"
#include "Otchet.h"
#include "ProgramDir.h"
#include "RegimTesta.h"
#include "Registraciy.h"
#include "TestFiles.h"
#include "Ticker.h"

#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <csignal>
#include <sys/wait.h>

using Answer = MessageBox::Answer;

// Drives the registration and testing windows inside the test process, while the keeper, a real or
// a scripted one, runs from a temporary program folder. Each test starts from a fresh folder, puts
// a keeper there or leaves it out, fills in the names through registered() and clicks ButtonNext.
// That click does not return while the testing window is open, so whatever the student does inside
// is queued with a zero timer before the click. What happened is then read from the messages shown
// and from the files in Rezult.
class TestKeeperLink : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void attemptThroughTheProgram();
    void keeperMissingOrBroken_data();
    void keeperMissingOrBroken();
    void keeperDiesMidTest();

private:
    void placeKeeper();
    TFormVxod *registered();
    QStringList rezultFiles(const QString &pattern) const;

    QTemporaryDir m_dir;
    std::unique_ptr<TFormVxod> m_window;
};

void TestKeeperLink::initTestCase()
{
    // The percent is compared as text with a decimal comma, so the locale is fixed here instead of
    // being taken from the machine.
    QLocale::setDefault(QLocale(QStringLiteral("ru_RU")));
    Ticker::setManualForTests(true);
    // From here on questions are answered by setNextAnswer() and texts are collected by
    // takeShown(), so no test waits for a person.
    MessageBox::setTestMode(true);
    FileDialog::setTestMode(true);
}

void TestKeeperLink::init()
{
    QVERIFY(m_dir.isValid());
    // One temporary folder serves the whole class. Emptying it removes the keeper program,
    // checkpoints and results of the previous test; without that, keeperMissingOrBroken could find
    // a real keeper, or a registration an old attempt.
    QDir(m_dir.path()).removeRecursively();
    QVERIFY(QDir().mkpath(m_dir.path()));
    makeProgramFolders(m_dir.path());
    setProgramDirForTests(m_dir.path());
    writeTest(m_dir.filePath(QStringLiteral("Tests/t.tst")), sampleTest(5, 3));
}

void TestKeeperLink::cleanup()
{
    // The window goes first, while the program folder it was created with is still set.
    m_window.reset();
    setProgramDirForTests(QString());
    // Drains messages nobody took, as after a check that failed early; otherwise the next test
    // would count them as its own.
    MessageBox::takeShown();
}

void TestKeeperLink::placeKeeper()
{
    const QString program = m_dir.filePath(QLatin1String(ExamLink::KeeperProgram));
    QVERIFY(QFile::copy(QStringLiteral(LAB_KEEPER), program));
    // The copy has to be executable by its owner, or the window could not start it.
    QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner));
}

TFormVxod *TestKeeperLink::registered()
{
    // The new window is built before the old one is destroyed by the assignment. The pointer
    // returned belongs to m_window and is good until the next call or cleanup(), so a test that
    // registers twice must drop its first pointer.
    m_window = std::make_unique<TFormVxod>();
    m_window->show();
    m_window->EditFam->setText(QStringLiteral("Сидоров"));
    m_window->EditName->setText(QStringLiteral("Сидор"));
    m_window->EditOtch->setText(QStringLiteral("Сидорович"));
    // The file choice is prepared now because the dialog is asked for during the later click on
    // ButtonNext.
    FileDialog::setNextFileName(m_dir.filePath(QStringLiteral("Tests/t.tst")));
    return m_window.get();
}

QStringList TestKeeperLink::rezultFiles(const QString &pattern) const
{
    // Returns bare names, to which callers add the folder, and leaves out hidden files, so a
    // temporary file beginning with a dot is not counted.
    return QDir(m_dir.filePath(QStringLiteral("Rezult"))).entryList({pattern}, QDir::Files);
}

void TestKeeperLink::attemptThroughTheProgram()
{
    placeKeeper();
    TFormVxod *w = registered();
    QString percent;
    QTimer::singleShot(0, this, [&] {
        TFormRegimTesta *t = w->FormRegimTesta;
        QVERIFY(t);
        // The window was sent no right answer.
        for (int q = 1; q <= MaxQuestions; ++q)
            QCOMPARE(t->attempt().test().vopros(q).PravOtvet, 0);
        // Three questions are drawn, so Next is pressed after the first and second, and the third
        // answer travels with the end of the test. poryadok(p) turns a position into a question
        // number; answers count from 1 but the buttons from 0, so answer 4 is button 3.
        for (int p = 1; p <= 3; ++p) {
            t->RadioButtonVar[rightAnswer(t->attempt().poryadok(p)) - 1]->click();
            if (p < 3)
                t->SpeedButtonNext->click();
        }
        MessageBox::setNextAnswer(Answer::Yes);
        // Queued before the end button is clicked, because that click returns only after the
        // report window closes; the label must be read while the report is open.
        QTimer::singleShot(0, this, [&, t] {
            percent = t->FormOtchet->LabelProcent->text();
            t->FormOtchet->ButtonExit->click();
        });
        t->SpeedButtonEndTest->click();
    });
    w->ButtonNext->click();
    const QStringList shown = MessageBox::takeShownTexts();
    // Comparing the whole list also proves that no error message appeared beside the question.
    QCOMPARE(shown, QStringList{QStringLiteral("Вы действительно хотите завершить тестирование ?")});
    QCOMPARE(percent, QStringLiteral("100,00 %"));
    QCOMPARE(rezultFiles(QStringLiteral("*.tst")).size(), 1);
    QCOMPARE(rezultFiles(QStringLiteral("*.chk")), QStringList());
}

void TestKeeperLink::keeperMissingOrBroken_data()
{
    QTest::addColumn<QByteArray>("script"); // empty: no program at all
    QTest::addColumn<QString>("told");
    QTest::newRow("missing") << QByteArray() << "программа не найдена";
    QTest::newRow("exits at once") << QByteArray("#!/bin/sh\nexit 1\n") << "программа завершилась";
    // The script waits for four bytes of the request, then sends the number 5, low byte first, and
    // the five letters of "hello". The count fits the text, so it is the content that has to be
    // refused.
    QTest::newRow("answers nonsense")
        << QByteArray("#!/bin/sh\nhead -c 4 >/dev/null; printf '\\005\\000\\000\\000hello'\n")
        << "ответ не по правилам";
}

void TestKeeperLink::keeperMissingOrBroken()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, told);
    if (!script.isEmpty()) {
        QFile program(m_dir.filePath(QLatin1String(ExamLink::KeeperProgram)));
        QVERIFY(program.open(QIODevice::WriteOnly));
        program.write(script);
        // Closed before it is started: Linux will not execute a file that is still open for
        // writing.
        program.close();
        QVERIFY(program.setPermissions(QFile::ReadOwner | QFile::ExeOwner));
    }
    TFormVxod *w = registered();
    w->ButtonNext->click();
    const QStringList shown = MessageBox::takeShownTexts();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().contains(told) && shown.first().contains(QStringLiteral("учителю")),
             qPrintable(shown.first()));
    // The names stay for another try, and no testing window opened.
    QVERIFY(w->isVisible());
    QVERIFY(!w->FormRegimTesta);
    QCOMPARE(w->EditFam->text(), QStringLiteral("Сидоров"));
}

// The keeper is killed after two answers: the window says so and closes,
// and registering again offers the attempt with both answers.
void TestKeeperLink::keeperDiesMidTest()
{
    placeKeeper();
    TFormVxod *w = registered();
    // Stays -1 if a check inside the queued steps fails, since such a check leaves only the
    // lambda; the comparison with 1 afterwards then fails too.
    int shownInside = -1;
    QTimer::singleShot(0, this, [&] {
        TFormRegimTesta *t = w->FormRegimTesta;
        QVERIFY(t);
        // Buttons 2 and 3 are variants 3 and 4, the values looked for in the checkpoint and again
        // in the continued attempt.
        t->RadioButtonVar[2]->click();
        t->SpeedButtonNext->click();
        t->RadioButtonVar[3]->click();
        t->SpeedButtonNext->click();
        // The keeper writes its checkpoint after it has answered.
        const auto keptTwo = [this] {
            const QStringList kept = rezultFiles(QStringLiteral("*.chk"));
            if (kept.size() != 1)
                return false;
            // After two moves the third position is open and already counted, hence 3. Otvety
            // counts from 0, so index 1 is the second answer.
            const checkpoint::Read read =
                checkpoint::readFile(m_dir.filePath(QStringLiteral("Rezult/") + kept.first()));
            return read.status == checkpoint::Status::Ok && read.cp.DanoOtvetov == 3
                   && read.cp.Otvety[1].Otvet == 4;
        };
        // Polls until both answers are on disk. Killing the keeper sooner could lose the second
        // one, and the test would fail by chance.
        QTRY_VERIFY(keptTwo());
        // The keeper is the only process of this test's program file.
        const QString program = m_dir.filePath(QLatin1String(ExamLink::KeeperProgram));
        QDirIterator procs(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
        int killed = 0;
        while (procs.hasNext()) {
            const QString pid = QFileInfo(procs.next()).fileName();
            // Matching the full path in this test's own folder spares keepers started by other
            // tests. Entries of /proc that are not processes have no such link and never match.
            if (QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget() == program) {
                ::kill(pid.toInt(), SIGKILL);
                ::waitpid(pid.toInt(), nullptr, 0);
                ++killed;
            }
        }
        QCOMPARE(killed, 1);
        // The keeper is gone by now, so this move gets no answer, and that is how the window
        // learns of it.
        t->SpeedButtonNext->click();
        shownInside = int(MessageBox::takeShown().size());
    });
    w->ButtonNext->click();
    QCOMPARE(shownInside, 1);
    QVERIFY(!w->isVisible()); // the program ends; the student starts it again

    // Destroys the first window, so w must not be used below. The folder is not emptied in
    // between, and the checkpoint is there to be offered.
    TFormVxod *again = registered();
    MessageBox::setNextAnswer(Answer::Yes);
    int tek = 0;
    QTimer::singleShot(0, this, [&] {
        TFormRegimTesta *t = again->FormRegimTesta;
        QVERIFY(t);
        tek = t->attempt().Tek;
        QCOMPARE(t->attempt().rezult().otvet(1).Otvet, 3);
        QCOMPARE(t->attempt().rezult().otvet(2).Otvet, 4);
        t->MozhnoZakryt = true;
        t->close();
    });
    again->ButtonNext->click();
    QCOMPARE(tek, 3);
    const QList<MessageBox::Shown> asked = MessageBox::takeShown();
    QVERIFY(!asked.isEmpty());
    // The first thing shown must be the offer to continue; later messages are left open.
    QCOMPARE(asked.first().kind, MessageBox::Kind::YesNo);
}

QTEST_MAIN(TestKeeperLink)
#include "tst_keeper_link.moc"
