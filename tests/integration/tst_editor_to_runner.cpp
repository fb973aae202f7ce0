// A test written in the editor's window and saved is taken in the runner's
// windows: the file between the two programs is their whole contract. So is
// a test loaded into the editor from a GIFT file.

#include "FileDialog.h"
#include "MainVopros.h"
#include "LocalExam.h"
#include "MessageBox.h"
#include "Otchet.h"
#include "ProgramDir.h"
#include "RegimTesta.h"
#include "Ticker.h"

#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

// QtTest runs the slots in the order declared, and both tests write into the same folder. The
// first counts the result files, so it has to come before any other test that ends an attempt.
class TestEditorToRunner : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void writtenInTheEditorTakenInTheRunner();
    void giftFileLoadedSavedAndTaken();

private:
    QTemporaryDir m_dir;

    // Answers every position of the runner's attempt with the right variant
    // of the question there, checking what is shown, and ends the test.
    struct Shown {
        // The question as the runner should show it, after any escapes in the source file are
        // resolved. The variants are in display order, and right counts from 1.
        QString text;
        QStringList variants;
        int right;
    };
    // Returns the percentage shown in the report, or a description of the first mismatch. QCOMPARE
    // and QVERIFY leave the function with a bare return, so they cannot be used in one that
    // returns a value; the caller compares the string instead.
    QString takeRightly(const QString &testFile, const QList<Shown> &questions);
};

void TestEditorToRunner::initTestCase()
{
    // The attempt's keeper runs in this process, with the window's clock.
    LocalExam::install();
    QVERIFY(m_dir.isValid());
    for (const char *sub : {"Tests", "Picture", "Rezult"})
        QVERIFY(QDir(m_dir.path()).mkpath(QLatin1String(sub)));
    setProgramDirForTests(m_dir.path());
    MessageBox::setTestMode(true);
    FileDialog::setTestMode(true);
    Ticker::setManualForTests(true);
    // The percentage is compared as text with a decimal comma, «100,00 %», so the default locale
    // is fixed whatever the computer's own settings are.
    QLocale::setDefault(QLocale(QStringLiteral("ru_RU")));

    // Larger than the 257 by 192 expected in the runner, so the size check there shows that the
    // picture was resized for display.
    QImage cat(400, 300, QImage::Format_RGB32);
    cat.fill(Qt::gray);
    QVERIFY(QImageWriter(m_dir.filePath("Picture/кот.jpg"), "jpeg").write(cat));
}

void TestEditorToRunner::writtenInTheEditorTakenInTheRunner()
{
    // The teacher writes two questions, the second a picture, and saves.
    {
        // The editor lives in a block of its own and is gone before the runner opens the test, so
        // nothing but the saved file can pass between them.
        TFormMainVopros editor;
        editor.show();
        // These helpers find widgets by object name. A renamed widget gives null, and the test
        // then crashes instead of reporting a failed check.
        auto memo = [&](const char *name) { return editor.findChild<QPlainTextEdit *>(name); };
        auto edit = [&](const char *name) { return editor.findChild<QLineEdit *>(name); };
        auto click = [&](const char *name) {
            QTest::mouseClick(editor.findChild<QPushButton *>(name), Qt::LeftButton);
        };

        memo("MemoVopros")->setPlainText(QStringLiteral("Сколько будет\n2 + 2?"));
        memo("MemoVariant1")->setPlainText(QStringLiteral("3"));
        memo("MemoVariant2")->setPlainText(QStringLiteral("4"));
        memo("MemoVariant3")->setPlainText(QStringLiteral("5"));
        // Marks the second variant, «4», as right. The runner's buttons are an array from 0, so
        // the matching click there is on RadioButtonVar[1].
        QTest::mouseClick(editor.findChild<QRadioButton *>("RadioButton2"), Qt::LeftButton);
        click("ButtonNext");

        // The name has to be queued before the click, because the file dialog is asked for it
        // while the click is being handled.
        FileDialog::setNextFileName(m_dir.filePath("Picture/кот.jpg"));
        click("ButtonPicture");
        // The question keeps the bare file name, without its folder.
        QCOMPARE(memo("MemoVopros")->toPlainText(), QStringLiteral("кот.jpg"));
        // No radio button is clicked for this question, so the first variant has to count as right
        // by default; the runner chooses it and expects full marks. Variants 2 and 3 stay blank,
        // which lets the runner's check of «Пёс» in fourth place show that gaps are kept.
        memo("MemoVariant1")->setPlainText(QStringLiteral("Кот"));
        memo("MemoVariant4")->setPlainText(QStringLiteral("Пёс"));
        click("ButtonNext"); // a blank third question, not counted by the save

        edit("EditNameTest")->setText(QStringLiteral("Проба"));
        edit("EditKol")->setText(QStringLiteral("2"));
        edit("EditKolMin")->setText(QStringLiteral("5"));
        FileDialog::setNextFileName(m_dir.filePath("Tests/proba")); // typed without extension
        editor.findChild<QAction *>("N1")->trigger();
        QCOMPARE(MessageBox::takeShownTexts(), QStringList{QStringLiteral("Данные сохранены !")});
        QVERIFY(editor.close()); // saved: nothing to ask
    }
    QVERIFY(QFile::exists(m_dir.filePath("Tests/proba.tst")));

    // The student takes it and answers both questions right.
    auto opened = TFormRegimTesta::open({m_dir.filePath("Tests/proba.tst"), QStringLiteral("Иванов"),
                                         QStringLiteral("Иван"), QStringLiteral("Иванович")},
                                        nullptr);
    QVERIFY(opened);
    TFormRegimTesta &runner = *opened;
    runner.show();
    QCOMPARE(runner.EditNameTest->text(), QStringLiteral("Проба"));
    QCOMPARE(runner.EditKol->text(), QStringLiteral("Заданий: 2"));
    QCOMPARE(runner.EditTimerEndTest->text(), QStringLiteral("5"));
    Attempt &attempt = runner.attempt();
    for (int p = 1; p <= 2; ++p) {
        // The runner may pose questions in any order. poryadok gives the question's number in the
        // file for a position, and number 2 is the picture.
        const bool picture = attempt.poryadok(p) == 2;
        QCOMPARE(runner.ImageVopros->isVisible(), picture);
        if (picture) {
            QCOMPARE(runner.ImageVopros->pixmap().size(), QSize(257, 192));
            QCOMPARE(runner.MemoVariant[3]->toPlainText(), QStringLiteral("Пёс"));
            QTest::mouseClick(runner.RadioButtonVar[0], Qt::LeftButton);
        } else {
            QCOMPARE(runner.MemoVopros->toPlainText(), QStringLiteral("Сколько будет\n2 + 2?"));
            QTest::mouseClick(runner.RadioButtonVar[1], Qt::LeftButton);
        }
        if (p == 1)
            QTest::mouseClick(runner.SpeedButtonNext, Qt::LeftButton);
    }
    QVERIFY(MessageBox::takeShown().isEmpty());

    QString percent;
    MessageBox::setNextAnswer(MessageBox::Answer::Yes);
    // Queued before the test is ended, because the report is shown inside that call. The timer
    // fires in the event loop running there, reads the percentage and closes the report; set
    // afterwards, it would come too late.
    QTimer::singleShot(0, this, [&] {
        percent = runner.FormOtchet->LabelProcent->text();
        runner.FormOtchet->ButtonExitClick();
    });
    runner.SpeedButtonEndTestClick();
    QVERIFY(runner.attemptEnded());
    QCOMPARE(percent, QStringLiteral("100,00 %"));
    // Checks the stored number as well as the text on the label, since the label is rounded to two
    // decimals.
    QCOMPARE(attempt.rezult().Procent, 100.0);
    QCOMPARE(QDir(m_dir.filePath("Rezult")).entryList(QDir::Files).size(), 1);
}

QString TestEditorToRunner::takeRightly(const QString &testFile, const QList<Shown> &questions)
{
    auto opened = TFormRegimTesta::open({testFile, QStringLiteral("Петров"), QStringLiteral("Пётр"),
                                         QStringLiteral("Петрович")},
                                        nullptr);
    // The messages are put into the result so that a refused file explains itself in the failed
    // comparison.
    if (!opened)
        return QStringLiteral("not opened: %1").arg(MessageBox::takeShownTexts().join(' '));
    TFormRegimTesta &runner = *opened;
    runner.show();
    Attempt &attempt = runner.attempt();
    const int kol = int(questions.size());
    for (int p = 1; p <= kol; ++p) {
        // Positions and question numbers count from 1, the list from 0: if position 1 holds
        // question 37, the entry is questions.at(36).
        const Shown &q = questions.at(attempt.poryadok(p) - 1);
        if (runner.MemoVopros->toPlainText() != q.text)
            return QStringLiteral("position %1 shows «%2»").arg(p).arg(runner.MemoVopros->toPlainText());
        for (int k = 1; k <= 4; ++k) {
            // value() gives an empty string past the end of the list, so a question with fewer
            // than four variants must show blanks for the rest.
            if (runner.MemoVariant[k - 1]->toPlainText() != q.variants.value(k - 1))
                return QStringLiteral("position %1, variant %2").arg(p).arg(k);
        }
        QTest::mouseClick(runner.RadioButtonVar[q.right - 1], Qt::LeftButton);
        if (p < kol)
            QTest::mouseClick(runner.SpeedButtonNext, Qt::LeftButton);
    }
    QString percent;
    MessageBox::setNextAnswer(MessageBox::Answer::Yes);
    QTimer::singleShot(0, this, [&] {
        percent = runner.FormOtchet->LabelProcent->text();
        runner.FormOtchet->ButtonExitClick();
    });
    runner.SpeedButtonEndTestClick();
    return runner.attemptEnded() ? percent : QStringLiteral("not ended");
}

void TestEditorToRunner::giftFileLoadedSavedAndTaken()
{
    // 60 single-choice questions, as a platform would give them: comments,
    // titles, escaped special characters, Cyrillic, text over two lines.
    QString gift = QStringLiteral("// Шестьдесят вопросов по арифметике\r\n"
                                  "$CATEGORY: $course$/top/Арифметика\r\n\r\n");
    QList<Shown> questions;
    for (int n = 1; n <= 60; ++n) {
        Shown q;
        // Moves the right answer through all four places: 2, 3, 4, 1 for questions 1 to 4, and so
        // on. A loader that always marked the same variant could not reach 100 %.
        q.right = n % 4 + 1;
        if (n % 10 == 0)
            gift += QStringLiteral("// десяток %1\r\n").arg(n / 10);
        gift += QStringLiteral("::Вопрос %1::").arg(n);
        // Every seventh question runs over two lines and escapes the colon and the equals sign.
        // The file breaks lines with CRLF, while the text expected on screen has a plain \n. One
        // arg() call fills every %1 in the string.
        if (n % 7 == 0) {
            gift += QStringLiteral("Задача №%1\\: сколько будет\r\n%1 + 1 \\= ? {").arg(n);
            q.text = QStringLiteral("Задача №%1: сколько будет\n%1 + 1 = ?").arg(n);
        } else {
            // Unescaped braces would open the answer block, so those belonging to the text carry a
            // backslash.
            gift += QStringLiteral("Сколько будет %1 + 1? Ответ \\{одно число\\}. {").arg(n);
            q.text = QStringLiteral("Сколько будет %1 + 1? Ответ {одно число}.").arg(n);
        }
        for (int k = 1; k <= 4; ++k) {
            // The right variant always comes to n + 1, and its neighbours differ by their distance
            // from it. For n = 1 the right place is 2, and the variants are 1, 2, 3 and 4.
            const int value = n + 1 + (k - q.right);
            // The second variant begins with a real tilde, which is also the GIFT mark for a wrong
            // answer. The file therefore has it escaped, and the expected text has it bare.
            q.variants.append(k == 2 ? QStringLiteral("~%1 (около)").arg(value) : QString::number(value));
            gift += QStringLiteral("\r\n  ") + (k == q.right ? "=" : "~")
                    + (k == 2 ? QStringLiteral("\\~%1 (около)").arg(value) : QString::number(value))
                    + (k == q.right ? "#Верно!" : "");
        }
        gift += QStringLiteral("\r\n}\r\n\r\n");
        questions.append(q);
    }
    const QString giftPath = m_dir.filePath("Tests/арифметика.gift");
    {
        // The block closes the file, and so flushes it, before the editor reads it.
        QFile f(giftPath);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The file starts with a UTF-8 byte order mark, which must not be taken as part of the
        // first comment line.
        f.write("\xEF\xBB\xBF" + gift.toUtf8());
    }

    // The teacher loads it, sets the minutes and saves it as a test file.
    MessageBox::takeShown();
    {
        TFormMainVopros editor;
        editor.show();
        FileDialog::setNextFileName(giftPath, 1);
        editor.findChild<QAction *>("N4")->trigger();
        const QStringList shown = MessageBox::takeShownTexts();
        QVERIFY2(shown.size() == 1, qPrintable(shown.join(" | ")));
        QCOMPARE(shown.first().split('\n').first(),
                 QStringLiteral("Из файла «арифметика.gift» (формат GIFT) загружено вопросов: 60."));
        QVERIFY(shown.first().contains(QStringLiteral("Строка 4 «Сколько будет 1 + 1? Ответ…»: пояснения к ответам")));
        // The capital letter shows that the name comes from the last part of $CATEGORY; the file's
        // own name begins with a small one.
        QCOMPARE(editor.findChild<QLineEdit *>("EditNameTest")->text(), QStringLiteral("Арифметика"));
        QCOMPARE(editor.findChild<QLineEdit *>("EditKol")->text(), QStringLiteral("60"));
        QCOMPARE(editor.findChild<QLineEdit *>("EditVsegoVopros")->text(), QStringLiteral("60"));
        // The GIFT text says nothing about minutes, so the field stays empty until the teacher
        // fills it in.
        QVERIFY(editor.findChild<QLineEdit *>("EditKolMin")->text().isEmpty());
        QCOMPARE(editor.findChild<QPlainTextEdit *>("MemoVopros")->toPlainText(), questions.first().text);

        editor.findChild<QLineEdit *>("EditKolMin")->setText(QStringLiteral("45"));
        FileDialog::setNextFileName(m_dir.filePath("Tests/арифметика.tst"));
        editor.findChild<QAction *>("N1")->trigger();
        QCOMPARE(MessageBox::takeShownTexts(), QStringList{QStringLiteral("Данные сохранены !")});
        QVERIFY(editor.close());
    }

    // The runner poses all 60, as they were in the file.
    QCOMPARE(takeRightly(m_dir.filePath("Tests/арифметика.tst"), questions), QStringLiteral("100,00 %"));
}

QTEST_MAIN(TestEditorToRunner)
#include "tst_editor_to_runner.moc"
