/*
 * Drives the windows of a test-taking program as a student would, with mouse clicks and key
 * presses, then reads the widgets, the attempt and the files on disk. The tests share one
 * temporary program folder, filled by init() and emptied by cleanup(), so none finds files left by
 * another. Message boxes and file dialogs run in test mode: an answer or file name is queued
 * before the click that needs it, and what was shown is taken afterwards. A window that blocks its
 * caller is examined from a zero-delay timer, which has to be queued before the click that opens
 * it.
 */
#include "FileBytes.h"
#include "FileDialog.h"
#include "KeyboardChecks.h"
#include "LocalExam.h"
#include "MessageBox.h"
#include "Otchet.h"
#include "ReportFiles.h"
#include "AttemptKeeper.h"
#include "Report.h"
#include "ProgramDir.h"
#include "RegimTesta.h"
#include "Registraciy.h"
#include "Spravka.h"
#include "TestFiles.h"
#include "Ticker.h"

#include <QApplication>
#include <QGroupBox>
#include <QImageWriter>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

using MessageBox::Answer;

namespace {

// Exact values are compared, so a button that is only bold, or only red, does not count as
// highlighted.
bool looksHighlighted(const QToolButton *b)
{
    return b->font().bold() && b->font().pointSize() == 14
           && b->palette().color(QPalette::ButtonText) == QColor(Qt::red);
}

// Not the negation of looksHighlighted(): a button put back to black but left bold fails both
// checks, so a highlight that was only partly undone is noticed.
bool looksPlain(const QToolButton *b)
{
    return !b->font().bold() && b->font().pointSize() == 8
           && b->palette().color(QPalette::ButtonText) == QColor(Qt::black);
}

} // namespace

// Qt Test calls initTestCase() once, and init() and cleanup() around every test function, or
// around every row where a function has a matching _data slot. A slot ending in _data only
// supplies rows and is not a test itself.
class TestRunnerWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void registrationChecks_data();
    void registrationChecks();
    void enterInANameBoxActsAsNext();
    void cancelledChoiceEndsTheProgram();
    void testThatCannotBeReadBringsRegistrationBack();
    void wholeAttemptFromRegistrationToReport();
    void heightAndNumberButtonsByKol_data();
    void heightAndNumberButtonsByKol();
    void closedOnlyByEndingTheTest();
    void answeringNoChangesNothing();
    void displayBoxesCannotBeEdited();
    void pictureAndTextSwitch();
    void highlightFollowsThePosition();
    void zeroMinutesAtTheWindow();
    void reportWithoutRezultFolder();
    void reportListIgnoresTyping();
    void aboutWindow();
    void tabLeavesEveryBox();
    void displayBoxesChangeOnNoKey();
    void windowsLaidOutBeforeShown();

private:
    // Returns the full path, ready for a Registration or for FileDialog::setNextFileName().
    QString writeTestFile(const TTest &t, const QString &name = QStringLiteral("t.tst"));
    // The caller owns the window and has to keep the pointer for as long as it reads the widgets.
    std::unique_ptr<TFormRegimTesta> shownTestingWindow(const TTest &t);

    // One directory serves the whole class; its path stays the same between tests because
    // cleanup() makes it again under the same name.
    QTemporaryDir m_dir;
};

void TestRunnerWindows::initTestCase()
{
    // The attempt's keeper runs in this process, with the window's clock.
    LocalExam::install();
    // The percentages expected below are written as this locale writes them, with a decimal comma:
    // "66,67 %".
    QLocale::setDefault(QLocale(QStringLiteral("ru_RU")));
    // With a real clock the time shown after one timer call would depend on how fast the test
    // runs; the tests call TimerTestTimer() themselves.
    Ticker::setManualForTests(true);
}

// A failed check in init() makes Qt Test skip the test function, so no test runs without its
// folder.
void TestRunnerWindows::init()
{
    QVERIFY(m_dir.isValid());
    setProgramDirForTests(m_dir.path());
    makeProgramFolders(m_dir.path());
    // A real modal box would wait for a click that nobody makes, and the test run would hang.
    MessageBox::setTestMode(true);
    FileDialog::setTestMode(true);
}

// Runs after a failed test too. The root goes with its contents and is made again, since m_dir
// creates it only once, in its constructor.
void TestRunnerWindows::cleanup()
{
    setProgramDirForTests(QString());
    QDir(m_dir.path()).removeRecursively();
    QDir().mkpath(m_dir.path());
}

// Relies on the Tests folder that init() has made; the name is joined to it as it stands.
QString TestRunnerWindows::writeTestFile(const TTest &t, const QString &name)
{
    const QString path = m_dir.filePath(QStringLiteral("Tests/") + name);
    writeTest(path, t);
    return path;
}

// Shows the window with show(), which returns at once, so the test can send events and check the
// state in turn. Only wholeAttemptFromRegistrationToReport() goes through the registration window
// and its blocking call.
std::unique_ptr<TFormRegimTesta> TestRunnerWindows::shownTestingWindow(const TTest &t)
{
    auto w = TFormRegimTesta::open(
        Registration{writeTestFile(t), QStringLiteral("Петров"), QStringLiteral("Пётр"),
                     QStringLiteral("Петрович")},
        nullptr);
    w->show();
    return w;
}

// Rows hold surname, first name, patronymic and the one message expected. Boxes are judged in that
// order and the first fault wins. In "Ivanov™√" only «√» is reported, because Windows-1251 has a
// place for ™ and none for √.
void TestRunnerWindows::registrationChecks_data()
{
    QTest::addColumn<QString>("fam");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("otch");
    QTest::addColumn<QString>("message");

    QTest::newRow("all empty") << "" << "" << "" << "Введите фамилию!";
    QTest::newRow("surname only") << "Ф" << "" << "" << "Введите имя!";
    QTest::newRow("no patronymic") << "Ф" << "И" << "" << "Введите отчество!";
    // A single space is not an empty string, so the first two boxes pass and the complaint is
    // about the third.
    QTest::newRow("blanks count as filled") << " " << " " << "" << "Введите отчество!";
    QTest::newRow("surname missing only") << "" << "И" << "О" << "Введите фамилию!";
    // Characters the results file cannot hold would become "?".
    QTest::newRow("surname with a mark") << "Ivanov™√" << "И" << "О"
                                         << "В фамилии есть знаки, которые программа не может "
                                            "сохранить: «√». Исправьте фамилию.";
    // Windows-1251 has no Greek letters such as these, so all six are listed, each in its own
    // quotes and in the order typed.
    QTest::newRow("first name in Greek") << "Ф" << "Αλέξης" << "О"
                                         << "В имени есть знаки, которые программа не может "
                                            "сохранить: «Α», «λ», «έ», «ξ», «η», «ς». Исправьте имя.";
    // A zero-width space would be invisible between quotes, so the message gives its code instead.
    QTest::newRow("patronymic with a hidden space") << "Ф" << "И" << "Иванович\u200B"
                                                    << "В отчестве есть знаки, которые программа "
                                                       "не может сохранить: U+200B. Исправьте "
                                                       "отчество.";
    // A tab pasted into a name would start a column of its own in the text report.
    QTest::newRow("surname with a tab") << "Иванов\tПетров" << "И" << "О"
                                        << "В фамилии есть знаки, которые программа не может "
                                           "сохранить: U+0009. Исправьте фамилию.";
}

// Checks that a faulty form yields exactly one message and goes no further.
void TestRunnerWindows::registrationChecks()
{
    QFETCH(QString, fam);
    QFETCH(QString, name);
    QFETCH(QString, otch);
    QFETCH(QString, message);

    TFormVxod w;
    w.show();
    w.EditFam->setText(fam);
    w.EditName->setText(name);
    w.EditOtch->setText(otch);
    QTest::mouseClick(w.ButtonNext, Qt::LeftButton);

    const auto shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, message);
    QCOMPARE(shown.first().kind, MessageBox::Kind::Message);
    QVERIFY(shown.first().onScreen); // centred on the screen, not on the window
    // No file was asked for, so the names are checked before the dialog opens.
    QVERIFY(FileDialog::takeRequests().isEmpty());
    QVERIFY(w.isVisible());
    // The typed text survives the refusal, so the student corrects it rather than typing it again.
    QCOMPARE(w.EditFam->text(), fam);
}

// Only the surname is filled in, so either key has to bring up the complaint about the first name,
// whichever box has the focus.
void TestRunnerWindows::enterInANameBoxActsAsNext()
{
    TFormVxod w;
    w.show();
    w.EditFam->setText(QStringLiteral("Ф"));
    QTest::keyClick(w.EditName, Qt::Key_Return);
    QCOMPARE(MessageBox::takeShownTexts(), QStringList{QStringLiteral("Введите имя!")});
    // Key_Enter is the one on the keypad, Key_Return the main one. One text in the second list
    // also shows that takeShownTexts() emptied the list the first time.
    QTest::keyClick(w.EditFam, Qt::Key_Enter);
    QCOMPARE(MessageBox::takeShownTexts(), QStringList{QStringLiteral("Введите имя!")});
}

// Cancelling the file choice is no error: the window closes without a message and no testing
// window is made.
void TestRunnerWindows::cancelledChoiceEndsTheProgram()
{
    TFormVxod w;
    w.show();
    w.EditFam->setText(QStringLiteral("Ф"));
    w.EditName->setText(QStringLiteral("И"));
    w.EditOtch->setText(QStringLiteral("О"));
    QTest::mouseClick(w.ButtonNext, Qt::LeftButton); // no file queued: the student cancels

    const auto requests = FileDialog::takeRequests();
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().title, QStringLiteral("Загрузить файл теста"));
    // The trailing slash is part of the expected value.
    QCOMPARE(requests.first().folder, m_dir.path() + QStringLiteral("/Tests/"));
    QCOMPARE(requests.first().filters, (QList<FileDialog::Filter>{{"Файлы теста", "*.tst"}}));
    QVERIFY(!w.isVisible());
    QVERIFY(MessageBox::takeShown().isEmpty());
    QVERIFY(!w.FormRegimTesta);
}

// Tries two unusable files in a row, one that does not exist and one whose contents do not fit,
// and expects the registration window to be back after each.
void TestRunnerWindows::testThatCannotBeReadBringsRegistrationBack()
{
    TFormVxod w;
    w.show();
    w.EditFam->setText(QStringLiteral("Сидоров"));
    w.EditName->setText(QStringLiteral("Сидор"));
    w.EditOtch->setText(QStringLiteral("Сидорович"));
    FileDialog::setNextFileName(m_dir.filePath(QStringLiteral("Tests/none.tst")));
    QTest::mouseClick(w.ButtonNext, Qt::LeftButton);

    QCOMPARE(MessageBox::takeShownTexts(), QStringList{QStringLiteral("File not found.")});
    QVERIFY(w.isVisible());
    QVERIFY(!w.FormRegimTesta); // no testing window opens without an attempt
    QCOMPARE(w.EditFam->text(), QStringLiteral("Сидоров"));
    // A start that failed leaves no results file behind.
    QVERIFY(QDir(m_dir.filePath("Rezult")).isEmpty());

    // Another file can be chosen at once.
    TTest bad = sampleTest(5, 9);
    // This test holds 5 questions but asks for 9, so the file is there and still cannot be taken.
    // The message has to name it.
    FileDialog::setNextFileName(writeTestFile(bad, QStringLiteral("bad.tst")));
    QTest::mouseClick(w.ButtonNext, Qt::LeftButton);
    const QStringList texts = MessageBox::takeShownTexts();
    QCOMPARE(texts.size(), 1);
    QVERIFY(texts.first().contains(QStringLiteral("«bad.tst»")));
    QVERIFY(w.isVisible());
}

// Follows one student through all three windows. Each window blocks the click that opened it, so
// the work is done in two nested timer callbacks, and the checks after the last click run when
// everything is closed again.
void TestRunnerWindows::wholeAttemptFromRegistrationToReport()
{
    // Longer than the 30 characters that the record keeps: the testing window shows it whole,
    // while the report and both file names carry the first 30.
    const QString fam = QStringLiteral("Константинопольский-Задунайский-Старший"); // 40
    TFormVxod w;
    w.show();
    w.EditFam->setText(fam);
    w.EditName->setText(QStringLiteral("Иван"));
    w.EditOtch->setText(QStringLiteral("Иванович"));
    FileDialog::setNextFileName(writeTestFile(sampleTest(3, 3, 5)));

    QStringList reportList;
    QString client, percent;
    int answered = 0;
    // Queued before the click on ButtonNext, because that click does not return until the attempt
    // is over. The callback then runs inside the testing window's event loop.
    QTimer::singleShot(0, this, [&] {
        TFormRegimTesta *t = w.FormRegimTesta;
        QVERIFY(t && t->isVisible());
        QCOMPARE(t->EditFio->text(), QStringLiteral("ФИО: ") + fam + QStringLiteral(", Иван, Иванович"));
        QCOMPARE(t->EditNameTest->text(), QStringLiteral("Проба"));
        QCOMPARE(t->EditKol->text(), QStringLiteral("Заданий: 3"));
        QCOMPARE(t->EditTimerEndTest->text(), QStringLiteral("5"));
        QVERIFY(t->TimerTest->isActive());
        // One call counts one second, hence "0 : 0 : 1" in the next check.
        t->TimerTestTimer();
        QCOMPARE(t->EditTime->text(), QStringLiteral("0 : 0 : 1"));

        // Right answers at positions 1 and 2, a wrong one at 3.
        Attempt &a = t->attempt();
        for (int p = 1; p <= 3; ++p) {
            // poryadok(p) gives the number of the question at position p, so the loop finds the
            // right answer whatever order the questions came in.
            const int right = rightAnswer(a.poryadok(p));
            // The wrong answer is the next variant, wrapping round: 1 gives 2, and 4 gives 4 % 4 +
            // 1 = 1. It stays within 1 to 4 and always differs from the right one; the final - 1
            // turns it into an array index.
            QTest::mouseClick(t->RadioButtonVar[(p < 3 ? right : right % 4 + 1) - 1], Qt::LeftButton);
            if (p < 3)
                QTest::mouseClick(t->SpeedButtonNext, Qt::LeftButton);
        }
        // Copied out for the check after the last click. It starts at 0, so that check also fails
        // if this callback stopped early: a failed QVERIFY here leaves only the callback.
        answered = a.DanoOtvetov;

        MessageBox::setNextAnswer(Answer::Yes);
        // Queued before the click that ends the test, for the same reason as the outer one.
        // Capturing t by reference works because that click returns only after the report is
        // closed, while this scope is still alive.
        QTimer::singleShot(0, this, [&] {
            TFormOtchet *report = t->FormOtchet;
            QVERIFY(report && report->isVisible());
            for (int i = 0; i < report->ListBoxResult->count(); ++i)
                reportList << report->ListBoxResult->item(i)->text();
            client = report->LabelClient->text();
            percent = report->LabelProcent->text();
            // Comes after the texts are copied. Closing the report lets the testing window end,
            // and then the registration window's click returns.
            QTest::mouseClick(report->ButtonExit, Qt::LeftButton);
        });
        QTest::mouseClick(t->SpeedButtonEndTest, Qt::LeftButton);
    });
    QTest::mouseClick(w.ButtonNext, Qt::LeftButton);

    QCOMPARE(answered, 3);
    QVERIFY(!w.isVisible()); // the program ends
    QVERIFY(w.FormRegimTesta->attemptEnded());
    QVERIFY(w.FormRegimTesta->MozhnoZakryt);
    const auto shown = MessageBox::takeShown();
    // The question about ending is the sole message of the whole attempt; the last position was
    // left without pressing Next, which would have brought up another one.
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().caption, QStringLiteral("Выход"));
    QCOMPARE(shown.first().text, QStringLiteral("Вы действительно хотите завершить тестирование ?"));

    QCOMPARE(client, fam.left(30) + QStringLiteral(", Иван, Иванович"));
    // Two right answers out of three: 66.666... is rounded to two places.
    QCOMPARE(percent, QStringLiteral("66,67 %"));
    QCOMPARE(reportList.size(), 3);
    // The list follows the positions, so index 2 is the question answered wrongly.
    QVERIFY(reportList.at(2).endsWith(QStringLiteral("Статус = НЕВЕРНО")));

    const QStringList results = QDir(m_dir.filePath("Rezult")).entryList(QDir::Files);
    QCOMPARE(results.size(), 1);
    QVERIFY(results.first().startsWith(fam.left(30) + QLatin1Char('_')));
    const QByteArray record = fileBytes(m_dir.filePath("Rezult/" + results.first()));
    // The file is checked by raw size and offsets, so a change in the layout of the record is
    // noticed even if reading and writing still agree with each other.
    QCOMPARE(record.size(), 1088);
    double procent = 0;
    // Copied byte by byte because the buffer need not be aligned for a double.
    std::memcpy(&procent, record.constData() + 96, sizeof procent);
    // The record keeps the unrounded value; only the texts are cut to two decimal places.
    QCOMPARE(procent, 200.0 / 3);
    // A 32-bit 3 with the low byte first. The length is given because the literal contains zero
    // bytes, at which it would otherwise end.
    QCOMPARE(record.mid(120, 4), QByteArray("\x03\x00\x00\x00", 4));

    // The text report lies in the program folder itself, not in Rezult.
    const QStringList reports = QDir(m_dir.path()).entryList({QStringLiteral("Rezult_*.txt")}, QDir::Files);
    QCOMPARE(reports.size(), 1);
    QVERIFY(reports.first().startsWith(QStringLiteral("Rezult_") + fam.left(30) + QStringLiteral("_Иван_Иванович_")));
    const QString text = Cp1251::decode(fileBytes(m_dir.filePath(reports.first())));
    QVERIFY(text.startsWith(QStringLiteral("Дата тестирования: ")));
    // The account line comes last, after the percentage; reportWithoutRezultFolder() passes an
    // empty account and gets a text that ends with the percentage.
    QVERIFY(text.endsWith(QStringLiteral("Оценка правильных ответов (%%) = 66,67 %\r\n")
                          + ReportFiles::accountLine(AttemptKeeper::accountName())
                          + QStringLiteral("\r\n")));
}

// Number buttons stand in rows of 20, so both sides of each boundary are tested. The heights are
// listed because they grow by uneven steps: 33, 30 and 32.
void TestRunnerWindows::heightAndNumberButtonsByKol_data()
{
    QTest::addColumn<int>("kol");
    QTest::addColumn<int>("height");
    QTest::newRow("1") << 1 << 459;
    QTest::newRow("20") << 20 << 459;
    QTest::newRow("21") << 21 << 492;
    QTest::newRow("40") << 40 << 492;
    QTest::newRow("41") << 41 << 522;
    QTest::newRow("60") << 60 << 522;
    QTest::newRow("61") << 61 << 554;
    QTest::newRow("80") << 80 << 554;
}

void TestRunnerWindows::heightAndNumberButtonsByKol()
{
    QFETCH(int, kol);
    QFETCH(int, height);
    // The file always holds 80 questions; only the number asked for changes, and the window has to
    // go by that one.
    auto w = shownTestingWindow(sampleTest(80, kol));
    QCOMPARE(w->size(), QSize(1019, height));
    for (int n = 1; n <= 80; ++n) {
        // All 80 buttons exist in every window; those above kol are merely hidden.
        QCOMPARE(w->SpeedButton[n - 1]->isVisibleTo(w.get()), n <= kol);
        QCOMPARE(w->SpeedButton[n - 1]->property("Tag").toInt(), n);
        QCOMPARE(w->SpeedButton[n - 1]->objectName(), QStringLiteral("SpeedButton%1").arg(n));
    }
    // The last row in use ends inside the client area, the next one starts below it.
    const QWidget *lastRow = w->SpeedButton[kol - 1]->parentWidget();
    QVERIFY(lastRow->geometry().bottom() < height);
    // Panel counts rows from 0. For kol = 21, (21 - 1) / 20 + 1 = 2, the third row, which has to
    // start below the window. Above 60 the fourth and last row is in use and there is no next one.
    if (kol <= 60)
        QVERIFY(w->Panel[(kol - 1) / 20 + 1]->geometry().top() >= height);
}

// Tries each way round the end button: closing the window, Escape, and a direct reject().
void TestRunnerWindows::closedOnlyByEndingTheTest()
{
    auto w = shownTestingWindow(sampleTest(3, 3));
    QVERIFY(!w->close());
    QVERIFY(w->isVisible());
    QTest::keyClick(w.get(), Qt::Key_Escape);
    QVERIFY(w->isVisible());
    // QDialog turns Escape into reject(); calling it directly shows that the refusal does not
    // depend on the key being swallowed.
    w->reject();
    QVERIFY(w->isVisible());
    // The refusals are silent.
    QVERIFY(MessageBox::takeShown().isEmpty());
}

// Moves to position 2 first, so that a return to the start would be noticed as well.
void TestRunnerWindows::answeringNoChangesNothing()
{
    auto w = shownTestingWindow(sampleTest(3, 3));
    QTest::mouseClick(w->SpeedButtonNext, Qt::LeftButton);
    MessageBox::setNextAnswer(Answer::No);
    w->N3->trigger(); // the context menu's item ends the test like the button
    QCOMPARE(MessageBox::takeShown().size(), 1);
    QVERIFY(w->isVisible());
    QVERIFY(w->TimerTest->isActive());
    QCOMPARE(w->attempt().Tek, 2);
    QVERIFY(!w->FormOtchet);
    // The result record still counts no answers, so the refused ending has not filled it in.
    QCOMPARE(w->attempt().rezult().DanoOtvetov, 0);
}

// Tries typing, deleting and pasting in every kind of display box and compares the text before and
// after.
void TestRunnerWindows::displayBoxesCannotBeEdited()
{
    auto w = shownTestingWindow(sampleTest(3, 3));
    QWidget *boxes[] = {w->MemoVopros, w->MemoVariant[0], w->MemoVariant[3], w->EditTime,
                        w->EditTimerEndTest, w->EditKol, w->EditTekNomerVopros, w->EditNameTest,
                        w->EditFio};
    for (QWidget *box : boxes) {
        // The cast relies on the list above: whatever in it is not a QPlainTextEdit has to be a
        // QLineEdit.
        const auto textOf = [box] {
            if (auto *m = qobject_cast<QPlainTextEdit *>(box))
                return m->toPlainText();
            return static_cast<QLineEdit *>(box)->text();
        };
        const QString before = textOf();
        box->setFocus();
        QTest::keyClicks(box, QStringLiteral("abc"));
        QTest::keyClick(box, Qt::Key_Backspace);
        // Puts the cursor before the text, so that Delete would have something to remove.
        QTest::keyClick(box, Qt::Key_Home);
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(textOf(), before);
    }
}

void TestRunnerWindows::pictureAndTextSwitch()
{
    // Twice as wide as high, and larger than the place for it, so that both the shrinking and the
    // proportions are tested.
    QImage image(600, 300, QImage::Format_RGB32);
    image.fill(Qt::green);
    QVERIFY(QImageWriter(m_dir.filePath("Picture/kot.jpg"), "jpeg").write(image));

    TTest t = sampleTest(2, 2);
    // A question whose text is the name of a picture file is shown as that picture.
    t.vopros(1).Vopros.assign(QStringLiteral("kot.jpg"));
    auto w = shownTestingWindow(t);
    // The two questions may come in either order, so what to expect is decided by the question's
    // number, not by its position.
    for (int p = 1; p <= 2; ++p) {
        const bool picture = w->attempt().poryadok(p) == 1;
        QCOMPARE(w->ImageVopros->isVisible(), picture);
        QCOMPARE(w->MemoVopros->isVisible(), !picture);
        // Shrunk to a width of 257, the picture would be 257 * 300 / 600 = 128.5 high, which
        // becomes 128.
        if (picture)
            QCOMPARE(w->ImageVopros->pixmap().size(), QSize(257, 128));
        else
            QCOMPARE(w->MemoVopros->toPlainText(), QStringLiteral("Вопрос 2"));
        // The second pass presses Next on the last question, which brings up the closing message
        // checked below.
        QTest::mouseClick(w->SpeedButtonNext, Qt::LeftButton);
    }
    QCOMPARE(MessageBox::takeShownTexts(),
             QStringList{QStringLiteral("Спасибо, Вы ответили на все вопросы теста !")});
}

// Moves forward, jumps by number button and goes back, checking the highlight and the counter
// after the moves.
void TestRunnerWindows::highlightFollowsThePosition()
{
    auto w = shownTestingWindow(sampleTest(5, 5));
    QCOMPARE(w->EditTekNomerVopros->text(), QStringLiteral("Дано ответов: 1"));
    QTest::mouseClick(w->SpeedButtonNext, Qt::LeftButton);
    // Index 2 is the button numbered 3.
    QTest::mouseClick(w->SpeedButton[2], Qt::LeftButton);
    QCOMPARE(w->attempt().Tek, 3);
    QCOMPARE(w->EditTekNomerVopros->text(), QStringLiteral("Дано ответов: 3"));
    // Goes through all 80 buttons, the hidden ones too, so a highlight left on any earlier button
    // is found.
    for (int n = 1; n <= 80; ++n)
        QVERIFY2(n == 3 ? looksHighlighted(w->SpeedButton[n - 1]) : looksPlain(w->SpeedButton[n - 1]),
                 qPrintable(QString::number(n)));
    QTest::mouseClick(w->SpeedButtonPred, Qt::LeftButton);
    QVERIFY(looksHighlighted(w->SpeedButton[1]));
    // Going back to position 2 does not lower the counter: it keeps the furthest position reached,
    // even though no answer was picked here.
    QCOMPARE(w->EditTekNomerVopros->text(), QStringLiteral("Дано ответов: 3"));
}

// With no minutes allowed, the time is up as soon as the window opens, yet the window is still
// made and shown.
void TestRunnerWindows::zeroMinutesAtTheWindow()
{
    auto w = shownTestingWindow(sampleTest(3, 3, 0));
    QCOMPARE(MessageBox::takeShownTexts(),
             QStringList{QStringLiteral("Извините, но время тестирования истекло !")});
    QVERIFY(looksHighlighted(w->SpeedButton[0])); // as the window was made
    QVERIFY(w->TimerTest->isActive());
    // The first press of Next stops the timer instead of moving on, so the position stays 1.
    QTest::mouseClick(w->SpeedButtonNext, Qt::LeftButton);
    QVERIFY(!w->TimerTest->isActive());
    QCOMPARE(w->attempt().Tek, 1);
}

// Makes writing the results file fail and checks that the student hears of it and still gets the
// report on screen and as text.
void TestRunnerWindows::reportWithoutRezultFolder()
{
    QVERIFY(QDir(m_dir.filePath("Rezult")).removeRecursively());
    TRezult r = zeroRecord<TRezult>();
    r.Fam.assign(QStringLiteral("Иванов"));
    r.Name.assign(QStringLiteral("Иван"));
    r.Otch.assign(QStringLiteral("Иванович"));
    r.DanoOtvetov = 2;
    // The fields are question number, chosen answer and whether it was right, as the line "4, 1,
    // ВЕРНО" in the list shows.
    r.otvet(1) = {4, 1, 1, {}};
    r.otvet(2) = {9, 3, 0, {}};
    const QDateTime at(QDate(2026, 12, 15), QTime(13, 5, 7));
    // Has to follow the answers and their count, from which it is worked out, and precede the
    // writing. One right out of two gives 50.
    r.Procent = Report::procent(r);
    // Both writers note their result here, and the report window takes its message from it.
    ReportFiles::Outcome files;
    ReportFiles::writeRecord(r, rezultDir(), at, files);
    ReportFiles::writeTextReport(r, reportDir(), at, {}, files);
    TFormOtchet report(r, nullptr, files);
    report.show();

    const QStringList shown = MessageBox::takeShownTexts();
    // Just one message, because only the results file failed.
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().startsWith(QStringLiteral("Результаты тестирования не записаны в файл «"))
                 && shown.first().contains(QStringLiteral("Rezult/Иванов_13-05-07.tst»: Invalid filename.")),
             qPrintable(shown.first()));
    QCOMPARE(report.LabelClient->text(), QStringLiteral("Иванов, Иван, Иванович"));
    QCOMPARE(report.ListBoxResult->count(), 2);
    QCOMPARE(report.ListBoxResult->item(0)->text(),
             QStringLiteral("Номер вопроса = 4,  Ответ = 1,  Статус = ВЕРНО"));
    QCOMPARE(report.LabelProcent->text(), QStringLiteral("50,00 %"));
    QCOMPARE(r.Procent, 50.0);
    // The text report reaches the disk though the results file failed.
    const QByteArray text = fileBytes(m_dir.filePath("Rezult_Иванов_Иван_Иванович_13-05-07.txt"));
    QVERIFY(text.startsWith(Cp1251::encode(QStringLiteral("Дата тестирования: 15.12.2026 13:05:07\r\n"))));
    QVERIFY(text.endsWith(Cp1251::encode(QStringLiteral("(%%) = 50,00 %\r\n"))));
    // The failed write has not created the folder by itself.
    QVERIFY(!QFile::exists(m_dir.filePath("Rezult")));
}

// Checks that letters and Return do nothing in the list while the arrow keys still move through
// it.
void TestRunnerWindows::reportListIgnoresTyping()
{
    TRezult r = zeroRecord<TRezult>();
    r.DanoOtvetov = 3;
    for (int p = 1; p <= 3; ++p)
        r.otvet(p) = {p, 1, 0, {}};
    TFormOtchet report(r, nullptr);
    report.show();
    // QCOMPARE needs both sides to be of one type, hence the cast.
    QCOMPARE(report.focusWidget(), static_cast<QWidget *>(report.ButtonExit));
    QCOMPARE(report.size(), QSize(487, 401));

    report.ListBoxResult->setFocus();
    report.ListBoxResult->setCurrentRow(0);
    // Typing the first letter twice would move a plain list to the next line
    // that begins with it; every line begins with "Н".
    for (int i = 0; i < 2; ++i) {
        // The event is built by hand because the search in a Qt list goes by the event's text,
        // here a Cyrillic letter.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("Н"));
        QApplication::sendEvent(report.ListBoxResult, &press);
    }
    QTest::keyClick(report.ListBoxResult, Qt::Key_Return);
    QCOMPARE(report.ListBoxResult->currentRow(), 0);
    QVERIFY(report.isVisible());
    // Shows that the list has not simply stopped listening to the keyboard.
    QTest::keyClick(report.ListBoxResult, Qt::Key_Down);
    QCOMPARE(report.ListBoxResult->currentRow(), 1);
}

// The box is modal, so it is read and closed from a timer callback while the click on the help
// button is still waiting.
void TestRunnerWindows::aboutWindow()
{
    auto w = shownTestingWindow(sampleTest(3, 3));
    QStringList lines;
    QString caption;
    QTimer::singleShot(0, this, [&] {
        auto *about = qobject_cast<TFormSpravka *>(QApplication::activeModalWidget());
        QVERIFY(about);
        caption = about->windowTitle();
        lines = about->Memo1->toPlainText().split(QLatin1Char('\n'));
        QTest::mouseClick(about->Button1, Qt::LeftButton);
    });
    QTest::mouseClick(w->SpeedButtonHelp, Qt::LeftButton);
    // The two spaces in the middle are part of the caption.
    QCOMPARE(caption, QStringLiteral("Справка о  разработчике"));
    QCOMPARE(lines.size(), 5);
    const char *labels[] = {"Имя: ", "Город: ", "Страна: ", "ВУЗ: ", "Учебная специальность: "};
    for (int i = 0; i < 5; ++i) {
        QVERIFY(lines.at(i).startsWith(QString::fromUtf8(labels[i])));
        // Longer than its label, so something follows it; what that is does not matter here.
        QVERIFY(lines.at(i).size() > QString::fromUtf8(labels[i]).size());
    }
    QVERIFY(w->isVisible());
}

void TestRunnerWindows::tabLeavesEveryBox()
{
    auto w = shownTestingWindow(sampleTest(3, 3));
    // The list type is written out because the boxes are of different classes and a plain braced
    // list could not settle on one.
    for (QWidget *box : std::initializer_list<QWidget *>{
             w->EditFio, w->EditNameTest, w->EditTimerEndTest, w->MemoVopros, w->MemoVariant[0],
             w->MemoVariant[1], w->MemoVariant[2], w->MemoVariant[3], w->EditKol,
             w->EditTekNomerVopros, w->EditTime, w->RadioButtonVar[0]})
        checkTabLeaves(box);

    TRezult r = zeroRecord<TRezult>();
    r.DanoOtvetov = 1;
    r.otvet(1) = {1, 1, 1, {}};
    TFormOtchet report(r, nullptr);
    report.show();
    checkTabLeaves(report.ListBoxResult);
    checkTabLeaves(report.ButtonExit);

    TFormVxod registration;
    registration.show();
    for (QWidget *box : {registration.EditFam, registration.EditName, registration.EditOtch})
        checkTabLeaves(box);

    TFormSpravka about(nullptr);
    about.show();
    checkTabLeaves(about.Memo1);
}

// Wider than displayBoxesCannotBeEdited(), which tries a few chosen keys; the keys tried here are
// up to checkChangesOnNoKey().
void TestRunnerWindows::displayBoxesChangeOnNoKey()
{
    auto w = shownTestingWindow(sampleTest(3, 3));
    // Lets one second pass, so that the time box holds a value that a key could spoil.
    w->TimerTestTimer();
    for (QWidget *box : std::initializer_list<QWidget *>{
             w->EditFio, w->EditNameTest, w->EditTimerEndTest, w->MemoVopros, w->MemoVariant[0],
             w->MemoVariant[3], w->EditKol, w->EditTekNomerVopros, w->EditTime})
        checkChangesOnNoKey(box);
}

// Sizes are read straight after construction, before any show(), so a layout done only on showing
// would fail.
void TestRunnerWindows::windowsLaidOutBeforeShown()
{
    TFormVxod registration;
    QCOMPARE(registration.size(), QSize(451, 224));
    TRezult r = zeroRecord<TRezult>();
    TFormOtchet report(r, nullptr);
    QCOMPARE(report.size(), QSize(487, 401));
    TFormSpravka about(nullptr);
    QCOMPARE(about.size(), QSize(352, 196));
    for (QWidget *window : std::initializer_list<QWidget *>{&registration, &about}) {
        const QSize before = window->size();
        const QPoint at = window->pos();
        window->show();
        // Layout and resize requests are posted as events; without this they would still be
        // waiting and a late change would be missed.
        QCoreApplication::processEvents();
        QCOMPARE(window->size(), before);
        QCOMPARE(window->pos(), at);
    }
}

QTEST_MAIN(TestRunnerWindows)
#include "tst_runner_windows.moc"
