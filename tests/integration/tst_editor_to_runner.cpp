// A test written in the editor's window and saved is taken in the runner's
// windows: the file between the two programs is their whole contract.

#include "FileDialog.h"
#include "MainVopros.h"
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

class TestEditorToRunner : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void writtenInTheEditorTakenInTheRunner();

private:
    QTemporaryDir m_dir;
};

void TestEditorToRunner::initTestCase()
{
    QVERIFY(m_dir.isValid());
    for (const char *sub : {"Tests", "Picture", "Rezult"})
        QVERIFY(QDir(m_dir.path()).mkpath(QLatin1String(sub)));
    setProgramDirForTests(m_dir.path());
    MessageBox::setTestMode(true);
    FileDialog::setTestMode(true);
    Ticker::setManualForTests(true);
    QLocale::setDefault(QLocale(QStringLiteral("ru_RU")));

    QImage cat(400, 300, QImage::Format_RGB32);
    cat.fill(Qt::gray);
    QVERIFY(QImageWriter(m_dir.filePath("Picture/кот.jpg"), "jpeg").write(cat));
}

void TestEditorToRunner::writtenInTheEditorTakenInTheRunner()
{
    // The teacher writes two questions, the second a picture, and saves.
    {
        TFormMainVopros editor;
        editor.show();
        auto memo = [&](const char *name) { return editor.findChild<QPlainTextEdit *>(name); };
        auto edit = [&](const char *name) { return editor.findChild<QLineEdit *>(name); };
        auto click = [&](const char *name) {
            QTest::mouseClick(editor.findChild<QPushButton *>(name), Qt::LeftButton);
        };

        memo("MemoVopros")->setPlainText(QStringLiteral("Сколько будет\n2 + 2?"));
        memo("MemoVariant1")->setPlainText(QStringLiteral("3"));
        memo("MemoVariant2")->setPlainText(QStringLiteral("4"));
        memo("MemoVariant3")->setPlainText(QStringLiteral("5"));
        QTest::mouseClick(editor.findChild<QRadioButton *>("RadioButton2"), Qt::LeftButton);
        click("ButtonNext");

        FileDialog::setNextFileName(m_dir.filePath("Picture/кот.jpg"));
        click("ButtonPicture");
        QCOMPARE(memo("MemoVopros")->toPlainText(), QStringLiteral("кот.jpg"));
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
    TFormRegimTesta runner({m_dir.filePath("Tests/proba.tst"), QStringLiteral("Иванов"),
                            QStringLiteral("Иван"), QStringLiteral("Иванович")},
                           nullptr);
    runner.show();
    QCOMPARE(runner.EditNameTest->text(), QStringLiteral("Проба"));
    QCOMPARE(runner.EditKol->text(), QStringLiteral("Заданий: 2"));
    QCOMPARE(runner.EditTimerEndTest->text(), QStringLiteral("5"));
    Attempt &attempt = runner.attempt();
    for (int p = 1; p <= 2; ++p) {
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
    QTimer::singleShot(0, this, [&] {
        percent = runner.FormOtchet->LabelProcent->text();
        runner.FormOtchet->ButtonExitClick();
    });
    runner.SpeedButtonEndTestClick();
    QVERIFY(runner.attemptEnded());
    QCOMPARE(percent, QStringLiteral("100,00 %"));
    QCOMPARE(attempt.rezult().Procent, 100.0);
    QCOMPARE(QDir(m_dir.filePath("Rezult")).entryList(QDir::Files).size(), 1);
}

QTEST_MAIN(TestEditorToRunner)
#include "tst_editor_to_runner.moc"
