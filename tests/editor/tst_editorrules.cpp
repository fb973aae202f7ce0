// The rules of a test in the editor: read with the test, chosen by the
// teacher, written beside it at each save and carried to a new name.

#include "EditorFixture.h"
#include "FileSizeLimit.h"

#include <QFileInfo>

#include <sys/stat.h>

namespace {

const QString Saved = QStringLiteral("Данные сохранены !");
const QString SaveQuestion = QStringLiteral("Сохранить изменения в тесте?");
// Spelled out: the exact bytes of the files Kelmis writes.
const QByteArray ExamText = "попыток = 1\nитог = процент\n";
const QByteArray PracticeText = "попыток = без ограничений\nитог = статусы\n";
// A marker rather than an empty array, so that a rules file that exists but is empty still
// compares as different from no file.
const QByteArray NoFile = "-"; // in the tables: no rules file at all

// Follows the fault only when a test is loaded. A refused save ends with other words, checked in
// brokenRulesFileIsTold.
const QString Advice = QStringLiteral(
    "\nПока он такой, программа тестирования этот тест не откроет. Выберите правила в меню "
    "«Правила теста…» и сохраните тест.");

// Puts the test a.tst into Tests, with a rules file beside it unless rules is
// NoFile, and loads it.
void loadA(Editor &e, const QByteArray &rules = NoFile)
{
    // The rules file has to be there before the load, because the load is what reads it. With
    // NoFile nothing is written or removed, so a caller may put its own a.rules there first.
    if (rules != NoFile)
        writeBytes(e.testPath(QStringLiteral("a.rules")), rules);
    e.load(busyTest(3, 2, 25), QStringLiteral("a.tst"));
}

bool saveTo(Editor &e, const QString &path)
{
    // The name is queued before the click because the save asks for it while N1Click runs. The
    // result tells whether the save went through.
    FileDialog::setNextFileName(path);
    return e.model.N1Click();
}

// The rules file's bytes, NoFile when there is none.
QByteArray rulesAt(const QString &path)
{
    return QFileInfo::exists(path) ? fileBytes(path) : NoFile;
}

// Any name besides the two, "free" included, gives 2 attempts and no outcome. Callers must sort
// out the empty name, meaning no choice, before calling.
TestRules choice(const QString &name)
{
    if (name == "exam")
        return TestRules::exam();
    if (name == "practice")
        return TestRules::practice();
    return {2, TestRules::Outcome::Nothing};
}

} // namespace

// Qt Test runs the private slots in order of declaration and calls a slot with its _data partner
// once per row. Each run builds its own Editor, so no test relies on files or messages left by
// another. Q_OBJECT in a .cpp file is why the .moc is included at the end.
class TestEditorRules : public QObject {
    Q_OBJECT
private slots:
    void savedWithTheTest_data();
    void savedWithTheTest();
    void loadedWithTheTest_data();
    void loadedWithTheTest();
    void rulesOfTheTestBeforeDoNotStay();
    void carriedToWhereTheTestIsSaved_data();
    void carriedToWhereTheTestIsSaved();
    void brokenRulesFileIsTold_data();
    void brokenRulesFileIsTold();
    void rulesAreUnsavedWork();
    void refusedRulesFileStopsTheSave();
    void fullDiskKeepsTheEarlierRules();
    void importedTestHasNoRules();
};

void TestEditorRules::savedWithTheTest_data()
{
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<int>("attempts"); // 0: «без ограничений»
    QTest::addColumn<int>("outcome");  // 0 статусы, 1 процент, 2 ничего
    QTest::addColumn<QByteArray>("written");

    QTest::newRow("never set: no file") << false << 0 << 0 << NoFile;
    // Choosing practice where there was no file must write nothing, the same result as never
    // choosing. Compare the row in carriedToWhereTheTestIsSaved_data where a file already exists
    // and practice is written out.
    QTest::newRow("«Тренировка» for a test without rules: no file") << true << 0 << 0 << NoFile;
    QTest::newRow("«Экзамен»") << true << 1 << 1 << ExamText;
    QTest::newRow("3 attempts, nothing shown") << true << 3 << 2
                                               << QByteArray("попыток = 3\nитог = ничего\n");
    QTest::newRow("no limit, the percentage")
        << true << 0 << 1 << QByteArray("попыток = без ограничений\nитог = процент\n");
    QTest::newRow("99 attempts, statuses") << true << 99 << 0
                                           << QByteArray("попыток = 99\nитог = статусы\n");
}

void TestEditorRules::savedWithTheTest()
{
    QFETCH(bool, chosen);
    QFETCH(int, attempts);
    QFETCH(int, outcome);
    QFETCH(QByteArray, written);

    Editor e;
    loadA(e);
    if (chosen) {
        TestRules rules;
        // Zero is only the table's sign for no limit and is never assigned; attempts then keeps
        // the default of a fresh TestRules. The row with 0 and 1 thus gives no limit with the
        // percentage.
        if (attempts > 0)
            rules.attempts = attempts;
        // The cast ties the numbers in the tables to the order of the Outcome enumerators: 0
        // statuses, 1 percentage, 2 nothing. Reordering the enum means changing the tables too.
        rules.outcome = TestRules::Outcome(outcome);
        e.model.chooseRules(rules);
    }
    QVERIFY(saveTo(e, e.testPath(QStringLiteral("a.tst"))));
    // The whole list is compared, so a second message, such as a warning about the rules, would
    // fail the test as well.
    QCOMPARE(MessageBox::takeShownTexts(), QStringList{Saved});
    QCOMPARE(rulesAt(e.testPath(QStringLiteral("a.rules"))), written);
    QCOMPARE(fileBytes(e.testPath(QStringLiteral("a.tst"))), bytesOf(e.model.Test));
    QStringList files{"a.tst"};
    // Prepended because the listing is sorted by name and "a.rules" comes before "a.tst". The
    // listing includes hidden files, so a leftover temporary file would show up too.
    if (written != NoFile)
        files.prepend("a.rules");
    QCOMPARE(QDir(e.dir.path() + "/Tests").entryList(QDir::Files | QDir::Hidden, QDir::Name), files);
}

void TestEditorRules::loadedWithTheTest_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("hasRules");
    QTest::addColumn<int>("attempts"); // 0: «без ограничений»
    QTest::addColumn<int>("outcome");

    QTest::newRow("no rules file: practice") << NoFile << false << 0 << 0;
    QTest::newRow("«Экзамен»") << ExamText << true << 1 << 1;
    // One row covers several liberties of a hand-written file: a comment line, CRLF line ends, a
    // key in capitals, no spaces around the sign and the two keys in reverse order. It must still
    // read as 2 attempts and nothing shown.
    QTest::newRow("written by hand") << QByteArray("# 9 класс\r\nИТОГ = ничего\r\nпопыток=2\r\n")
                                     << true << 2 << 2;
    // The missing key falls back to no limit, and the last line needs no line end.
    QTest::newRow("only the outcome") << QByteArray("итог = процент") << true << 0 << 1;
}

void TestEditorRules::loadedWithTheTest()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, hasRules);
    QFETCH(int, attempts);
    QFETCH(int, outcome);

    Editor e;
    loadA(e, file);
    QVERIFY(MessageBox::takeShown().isEmpty());
    TestRules expected;
    if (attempts > 0)
        expected.attempts = attempts;
    expected.outcome = TestRules::Outcome(outcome);
    // rules() is empty when there was no file, while shown() always has something to display, here
    // practice. Only the first tells a test without rules from one whose file says practice.
    QCOMPARE(e.model.testRules().rules().has_value(), hasRules);
    QVERIFY(e.model.testRules().shown() == expected);
    QVERIFY(e.model.testRules().fault().isEmpty());
    // Reading rules from a file is not a choice by the teacher, so the freshly loaded test must
    // not count as changed.
    QVERIFY(!e.model.isChanged());

    // Saved back, the file says the same rules in Kelmis' own words.
    QVERIFY(saveTo(e, e.testPath(QStringLiteral("a.tst"))));
    QCOMPARE(rulesAt(e.testPath(QStringLiteral("a.rules"))), hasRules ? expected.text() : NoFile);
}

void TestEditorRules::rulesOfTheTestBeforeDoNotStay()
{
    Editor e;
    loadA(e, ExamText);
    // b.tst gets no rules file, so any rules found after opening it could only be left over from
    // a.tst.
    writeTest(e.testPath(QStringLiteral("b.tst")), busyTest(4, 2, 30));
    FileDialog::setNextFileName(e.testPath(QStringLiteral("b.tst")));
    e.model.N4Click();
    QVERIFY(!e.model.testRules().rules());
    QVERIFY(saveTo(e, e.testPath(QStringLiteral("b.tst"))));
    QCOMPARE(rulesAt(e.testPath(QStringLiteral("b.rules"))), NoFile);
    // Saving b.tst must not touch the rules of the test opened earlier.
    QCOMPARE(rulesAt(e.testPath(QStringLiteral("a.rules"))), ExamText);
}

void TestEditorRules::carriedToWhereTheTestIsSaved_data()
{
    QTest::addColumn<QByteArray>("loaded");  // the rules file beside a.tst
    QTest::addColumn<QString>("chosen");     // "", "practice" or "free" (2 attempts, nothing)
    QTest::addColumn<QString>("target");     // below the program folder
    QTest::addColumn<QByteArray>("before");  // the rules file there before the save
    QTest::addColumn<QByteArray>("written"); // and after it

    const QByteArray free = "попыток = 2\nитог = ничего\n";
    QTest::newRow("save as: the rules go along") << ExamText << "" << "Tests/b.tst" << NoFile
                                                 << ExamText;
    QTest::newRow("save as into another folder") << ExamText << "" << "Другие/b.tst" << NoFile
                                                 << ExamText;
    QTest::newRow("save as with rules just chosen") << NoFile << "free" << "Tests/b.tst" << NoFile
                                                    << free;
    // Practice has to be written here rather than skipped: the file beside the test still says
    // exam, and leaving it would keep the old rules in force.
    QTest::newRow("«Тренировка» for a test that had rules")
        << ExamText << "practice" << "Tests/a.tst" << ExamText << PracticeText;
    // The test being saved has no rules of its own, but the overwritten b.tst left a file. Unless
    // it is replaced, the new test would take over the exam rules of the old one.
    QTest::newRow("a practice test over one that had rules")
        << NoFile << "" << "Tests/b.tst" << ExamText << PracticeText;
    QTest::newRow("a practice test under a new name") << NoFile << "" << "Tests/b.tst" << NoFile
                                                      << NoFile;
}

void TestEditorRules::carriedToWhereTheTestIsSaved()
{
    QFETCH(QByteArray, loaded);
    QFETCH(QString, chosen);
    QFETCH(QString, target);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, written);

    Editor e;
    // The save is not expected to create folders, so the target folder is made for the row that
    // needs it.
    QVERIFY(QDir(e.dir.path()).mkpath(QStringLiteral("Другие")));
    const QString testPath = e.dir.path() + '/' + target;
    const QString rulesPath = TestRules::pathFor(testPath);
    // When the target is a.tst itself, loadA writes that rules file from "loaded", so writing it
    // here as well would be pointless.
    if (before != NoFile && rulesPath != e.testPath(QStringLiteral("a.rules")))
        writeBytes(rulesPath, before);
    loadA(e, loaded);
    if (!chosen.isEmpty())
        e.model.chooseRules(choice(chosen));

    QVERIFY(saveTo(e, testPath));
    QCOMPARE(MessageBox::takeShownTexts(), QStringList{Saved});
    QCOMPARE(fileBytes(testPath), bytesOf(e.model.Test));
    QCOMPARE(rulesAt(rulesPath), written);
    // Save As copies the rules to the new place; it does not move them. For rows loaded without a
    // file, this also checks that none appears beside a.tst.
    if (!target.endsWith("/a.tst")) // the test loaded keeps its own
        QCOMPARE(rulesAt(e.testPath(QStringLiteral("a.rules"))), loaded);
}

void TestEditorRules::brokenRulesFileIsTold_data()
{
    QTest::addColumn<QString>("kind"); // "text", "pipe" or "folder"
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("fault");

    QTest::newRow("unknown key") << "text" << QByteArray("попыток = 1\nвремя = 10\n")
                                 << "строка 2: неизвестный ключ «время» (известны «попыток» и «итог»)";
    // Zero lies just below the permitted range of 1 to 99, and the message must quote the value as
    // it was written.
    QTest::newRow("a bad number") << "text" << QByteArray("попыток = 0\n")
                                  << "строка 1: «попыток» — целое число от 1 до 99 или «без "
                                     "ограничений», а не «0»";
    // The bytes cannot be UTF-8: 0xE8 opens a three-byte sequence, but the 0xF2 after it is not a
    // continuation byte.
    QTest::newRow("Windows-1251") << "text" << QByteArray("\xe8\xf2\xee\xe3 = \xed\xe8\xf7\xe5\xe3\xee")
                                  << "файл правил не в кодировке UTF-8";
    // 5000 bytes exceed the 4096 limit. The content is one long comment line, which would be
    // acceptable otherwise, so only the size can be the fault.
    QTest::newRow("too large") << "text" << QByteArray(5000, '#') << "файл правил больше 4096 байт";
    // Opening a pipe for reading normally waits for a writer, so the kind of file has to be found
    // out first or the load would hang.
    QTest::newRow("a named pipe") << "pipe" << QByteArray() << "это не обычный файл";
    QTest::newRow("a folder") << "folder" << QByteArray() << "это не обычный файл";
}

void TestEditorRules::brokenRulesFileIsTold()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, text);
    QFETCH(QString, fault);

    Editor e;
    const QString rulesPath = e.testPath(QStringLiteral("a.rules"));
    if (kind == "pipe")
        QCOMPARE(::mkfifo(QFile::encodeName(rulesPath).constData(), 0644), 0);
    else if (kind == "folder")
        QVERIFY(QDir().mkpath(rulesPath));
    else
        writeBytes(rulesPath, text);
    // Called without rules, so that loadA leaves the file, pipe or folder prepared above as it is.
    loadA(e);

    // The test is loaded; the teacher is told which file and what is wrong.
    const QString told = QStringLiteral("Файл правил «a.rules» не прочитан: %1.").arg(fault);
    QCOMPARE(MessageBox::takeShownTexts(), QStringList{told + Advice});
    QCOMPARE(e.view.name, QStringLiteral("Физика"));
    QCOMPARE(e.model.testRules().fault(), told);
    // A broken file looks like no file to both shown() and rules(); only fault() tells the two
    // apart, which is why a save must look at it.
    QVERIFY(e.model.testRules().shown() == TestRules::practice());
    QVERIFY(!e.model.testRules().rules());

    // A save would leave the file the testing program refuses, or drop the
    // teacher's rules at a new name: refused, nothing written.
    const QByteArray testBefore = fileBytes(e.testPath(QStringLiteral("a.tst")));
    // Both the test's own place and a new name are tried, since the fault belongs to the loaded
    // test and not to the path it is saved to.
    for (const QString name : {"a.tst", "b.tst"}) {
        QVERIFY(!saveTo(e, e.testPath(name)));
        QCOMPARE(MessageBox::takeShownTexts(),
                 QStringList{told + "\nТест не сохранён. Выберите правила в меню «Правила теста…» "
                                    "и сохраните тест снова."});
    }
    QCOMPARE(fileBytes(e.testPath(QStringLiteral("a.tst"))), testBefore);
    QVERIFY(!QFileInfo::exists(e.testPath(QStringLiteral("b.tst"))));
    if (kind == "text")
        QCOMPARE(fileBytes(rulesPath), text);

    // Rules chosen in the dialog mend it.
    e.model.chooseRules(TestRules::exam());
    // The choice alone clears the fault, before any save.
    QVERIFY(e.model.testRules().fault().isEmpty());
    if (kind == "folder")
        return; // a folder is no file to write over: see refusedRulesFileStopsTheSave
    QVERIFY(saveTo(e, e.testPath(QStringLiteral("a.tst"))));
    // For the pipe row this means a regular file with the exam text now stands in its place.
    QCOMPARE(fileBytes(rulesPath), ExamText);
}

void TestEditorRules::rulesAreUnsavedWork()
{
    Editor e;
    loadA(e);
    // Whether a choice counts as a change depends on what is in force: practice equals having no
    // rules, so nothing changes here. The same call further down does count, because by then exam
    // has been saved.
    e.model.chooseRules(TestRules::practice()); // what the test is already
    QVERIFY(!e.model.isChanged());
    e.model.chooseRules(TestRules::exam());
    QVERIFY(e.model.isChanged());

    // Closing asks (and, unanswered, stays open).
    e.model.N5Click();
    QCOMPARE(MessageBox::takeShownTexts(), QStringList{SaveQuestion});
    QVERIFY(!e.view.closed);

    QVERIFY(saveTo(e, e.testPath(QStringLiteral("a.tst"))));
    QVERIFY(!e.model.isChanged());
    e.model.chooseRules(TestRules::practice()); // now a change: the file says «Экзамен»
    QVERIFY(e.model.isChanged());
}

// A rules file that cannot be replaced (read-only, a folder): the test is not
// saved either, and both earlier files stay as they were.
void TestEditorRules::refusedRulesFileStopsTheSave()
{
    for (const bool folder : {false, true}) {
        Editor e;
        const QString rulesPath = e.testPath(QStringLiteral("a.rules"));
        if (folder) {
            loadA(e);
            // The folder is made after the load; made earlier, it would be reported as a broken
            // rules file, and the save would be refused for that reason instead.
            QVERIFY(QDir().mkpath(rulesPath));
        } else {
            loadA(e, ExamText);
            // Only the file is read-only, its folder is not. Replacing it by a rename could
            // therefore succeed, so the save has to respect the permission of the file itself.
            QVERIFY(QFile::setPermissions(rulesPath, QFileDevice::ReadOwner));
        }
        const QByteArray testBefore = fileBytes(e.testPath(QStringLiteral("a.tst")));
        // The question is edited so that a test written by mistake would differ from testBefore;
        // without an edit the comparison could pass anyway.
        e.view.type(EditorView::VoprosBox, QStringLiteral("Изменён"));
        e.model.chooseRules(choice("free"));

        QVERIFY(!saveTo(e, e.testPath(QStringLiteral("a.tst"))));
        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().kind, MessageBox::Kind::Error);
        QCOMPARE(shown.first().text, QStringLiteral("Файл правил «a.rules» не записан: нет доступа к "
                                                    "файлу. Тест не сохранён."));
        QCOMPARE(fileBytes(e.testPath(QStringLiteral("a.tst"))), testBefore);
        if (!folder)
            QCOMPARE(fileBytes(rulesPath), ExamText);
        // Nothing was saved, so the edit and the chosen rules must still count as unsaved, or
        // closing would drop them without asking.
        QVERIFY(e.model.isChanged());
    }
}

// The disk fills while the rules are written (here a file-size limit): the
// earlier rules file stays whole, no temporary file is left, the test is not
// written.
void TestEditorRules::fullDiskKeepsTheEarlierRules()
{
    Editor e;
    const QByteArray earlier = "итог = ничего\n";
    loadA(e, earlier);
    const QByteArray testBefore = fileBytes(e.testPath(QStringLiteral("a.tst")));
    e.model.chooseRules(TestRules::exam());
    {
        // The limit is the size of the earlier file: 24 bytes in UTF-8, while the exam text needs
        // 45, so the write breaks off partway. The block keeps the limit object from outliving the
        // save.
        FileSizeLimit limit(earlier.size());
        QVERIFY(limit.isSet());
        QVERIFY(!saveTo(e, e.testPath(QStringLiteral("a.tst"))));
    }
    QCOMPARE(MessageBox::takeShownTexts(),
             QStringList{"Файл правил «a.rules» не записан: превышен допустимый размер файла. "
                         "Тест не сохранён."});
    QCOMPARE(fileBytes(e.testPath(QStringLiteral("a.rules"))), earlier);
    QCOMPARE(fileBytes(e.testPath(QStringLiteral("a.tst"))), testBefore);
    // Hidden files are listed too, because a temporary file may have a name that starts with a
    // dot.
    QCOMPARE(QDir(e.dir.path() + "/Tests").entryList(QDir::Files | QDir::Hidden, QDir::Name),
             (QStringList{"a.rules", "a.tst"}));
}

void TestEditorRules::importedTestHasNoRules()
{
    Editor e;
    loadA(e, ExamText);
    writeBytes(e.questionPath(QStringLiteral("q.gift")), "Столица? {=Москва ~Омск}\r\n");
    FileDialog::setNextFileName(e.questionPath(QStringLiteral("q.gift")), 1);
    e.model.N4Click();
    // Takes away whatever the import reported; those messages are not the subject here.
    MessageBox::takeShown();
    // The exam rules belonged to a.tst, open until now, and must not pass to the imported
    // questions.
    QVERIFY(!e.model.testRules().rules());
    e.view.kolMin = QStringLiteral("5");
    QVERIFY(saveTo(e, e.testPath(QStringLiteral("c.tst"))));
    QCOMPARE(rulesAt(e.testPath(QStringLiteral("c.rules"))), NoFile);
}

// The guiless main creates only a QCoreApplication, so the tests need no display; file names are
// queued through FileDialog and messages read back from MessageBox.
QTEST_GUILESS_MAIN(TestEditorRules)
#include "tst_editorrules.moc"
