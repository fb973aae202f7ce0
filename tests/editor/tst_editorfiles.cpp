// Saving and loading tests, and the question about unsaved changes.

#include "EditorFixture.h"
#include "FileSizeLimit.h"

#include <QFileInfo>

namespace {

// Selects the question's own box in view.type() and view.memos; the same calls take 1 to 4 for the
// variants.
constexpr int Q = EditorView::VoprosBox;

// These texts are compared whole with what the model shows, including the blank before the
// exclamation mark, so rewording a message in the model means changing it here too.
const QString Saved = QStringLiteral("Данные сохранены !");
const QString TooMany = QStringLiteral(
    "Вы задали кол-во вопросов для прохождения теста больше, чем создали вопросов !");
const QString SaveQuestion = QStringLiteral("Сохранить изменения в тесте?");

// Sets the three header fields as text, without any check, so a test can pass "300", "-1" or
// nothing. The record takes them over during N1Click, once the checks have passed.
void setHeader(Editor &e, const QString &kolMin, const QString &name, const QString &kol)
{
    e.view.kolMin = kolMin;
    e.view.name = name;
    e.view.kol = kol;
}

// Completes questions 1..count from the start, ending on question `count`.
void fillQuestions(Editor &e, int count)
{
    for (int n = 1; n <= count; ++n) {
        // Moving comes before filling, so no blank question is left after the last one: a count of
        // 3 runs fill, next, fill, next, fill. With 0 the loop does not run and question 1 stays
        // blank.
        if (n > 1)
            e.next();
        e.fill(QStringLiteral("Вопрос %1").arg(n));
    }
}

} // namespace

// The tests drive the model as the window would: put text into the view, queue the answers for the
// coming boxes and dialogs, call the click handler, then take what was shown. Queueing has to come
// first, because a handler runs through its dialogs before it returns. The take calls also empty
// the list, so a test that cares about later messages first takes the earlier ones. Slots ending
// in _data supply the rows for the slot of the same name.
class TestEditorFiles : public QObject {
    Q_OBJECT
private slots:
    void refusedSave_data();
    void refusedSave();
    void saveAtStart();
    void writtenCount_data();
    void writtenCount();
    void headerBytes();
    void typedNameWithoutExtension_data();
    void typedNameWithoutExtension();
    void saveCancelledWritesNothing();
    void saveFailureIsReported();
    void refusedTargetKeepsItsFile();
    void fullDiskKeepsTheEarlierFile();
    void savingOverASymbolicLinkKeepsTheLink();
    void loadShowsQuestion1();
    void loadLongerFile();
    void loadShorterFileChangesNothing();
    void loadCancelledChangesNothing();
    void writtenLoadedSavedIsByteIdentical();
    void loadedCountBroughtIntoStep_data();
    void loadedCountBroughtIntoStep();
    void loadedAnswerOutsideRange();
    void foreignNameStaysInTests();
    void unsavedChanges_data();
    void unsavedChanges();
    void changedSinceTheLastSaveOrLoad();
    void risingCountIsAChange();
    void charactersTheFileCannotHold();
    void savedWhenTheCharactersAreReplaced();
};

// Rows for refusedSave(). The column names and types must match its QFETCH lines, or the fetch
// fails at run time.
void TestEditorFiles::refusedSave_data()
{
    QTest::addColumn<int>("questions"); // complete questions entered
    QTest::addColumn<QString>("kolMin");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kol");
    QTest::addColumn<MessageBox::Kind>("kind");
    QTest::addColumn<QString>("message");

    const auto msg = MessageBox::Kind::Message;
    // Three fields are wrong here and one message is expected. Together with the row for an empty
    // name and Kol this fixes the order of the checks: minutes, then name, then Kol.
    QTest::newRow("all three empty")
        << 1 << "" << "" << "" << msg << QStringLiteral("Введите кол-во минут на 1 вопрос !");
    QTest::newRow("minutes empty") << 1 << "" << "Тест" << "1" << msg
                                   << QStringLiteral("Введите кол-во минут на 1 вопрос !");
    QTest::newRow("name and Kol empty")
        << 1 << "10" << "" << "" << msg << QStringLiteral("Введите название теста !");
    QTest::newRow("Kol empty") << 1 << "10" << "Тест" << "" << msg
                               << QStringLiteral("Введите кол-во вопросов для прохождения теста !");
    // With 0 questions entered, question 1 is on the screen but blank and does not count. The file
    // would hold 0 questions, so even a Kol of 1 is too many.
    QTest::newRow("Kol 1 at start") << 0 << "10" << "Тест" << "1" << msg << TooMany;
    QTest::newRow("Kol above the count") << 5 << "10" << "Тест" << "6" << msg << TooMany;
    QTest::newRow("Kol 300 is no 44") << 5 << "10" << "Тест" << "300" << msg << TooMany;
    // The text does not fit a 32-bit integer, whose largest value is 2147483647, so the conversion
    // itself fails. That gives an Error box quoting the typed text instead of one of the model's
    // own messages.
    QTest::newRow("Kol beyond any integer")
        << 5 << "10" << "Тест" << "99999999999" << MessageBox::Kind::Error
        << QStringLiteral("«99999999999» не является целым числом.");
    // "-1" converts without trouble and is not above the count of 5, so it takes a range check of
    // its own to stop it.
    QTest::newRow("Kol negative") << 5 << "10" << "Тест" << "-1" << msg
                                  << QStringLiteral("Кол-во вопросов для прохождения теста должно "
                                                    "быть от 0 до 80 !");
    // The minutes end up in one byte, where 300 would become 300 - 256 = 44, a value that looks
    // valid. The range must therefore be checked on the full number, before it is narrowed.
    QTest::newRow("300 minutes is no 44")
        << 5 << "300" << "Тест" << "5" << msg
        << QStringLiteral("Кол-во минут на тест должно быть от 0 до 255 !");
    // The first value past the limit: in one byte 256 would turn into 0, which lies inside the
    // allowed range.
    QTest::newRow("256 minutes")
        << 5 << "256" << "Тест" << "5" << msg
        << QStringLiteral("Кол-во минут на тест должно быть от 0 до 255 !");
    QTest::newRow("minutes beyond any integer")
        << 5 << "99999999999" << "Тест" << "5" << MessageBox::Kind::Error
        << QStringLiteral("«99999999999» не является целым числом.");
}

// A refusal has to leave no trace: one message, no dialog, an unchanged record and no file. The
// checks therefore run before the header is filled and before a file name is asked for.
void TestEditorFiles::refusedSave()
{
    QFETCH(int, questions);
    QFETCH(QString, kolMin);
    QFETCH(QString, name);
    QFETCH(QString, kol);
    QFETCH(MessageBox::Kind, kind);
    QFETCH(QString, message);

    Editor e;
    fillQuestions(e, questions);
    setHeader(e, kolMin, name, kol);
    // A name is queued although no dialog should open. If a check let the save through, the file
    // would be written and the last test below would notice it.
    FileDialog::setNextFileName(e.testPath("refused.tst"));
    const QByteArray before = bytesOf(e.model.Test);

    QVERIFY(!e.model.N1Click());
    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    // QCOMPARE leaves the function when it fails, so first() is not reached on an empty list.
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().kind, kind);
    QCOMPARE(shown.first().text, message);
    QVERIFY(FileDialog::takeRequests().isEmpty());
    QCOMPARE(bytesOf(e.model.Test), before); // the header is not filled
    QVERIFY(!QFileInfo::exists(e.testPath("refused.tst")));
}

// The smallest file that can be saved. A Kol of 0 is not above the count of 0, so the blank
// question 1 does not prevent the save.
void TestEditorFiles::saveAtStart()
{
    // Question 1 blank and EditKol "0": the file holds no question.
    Editor e;
    setHeader(e, QStringLiteral("10"), QStringLiteral("Физика"), QStringLiteral("0"));
    FileDialog::setNextFileName(e.testPath("Физика.tst"));
    QVERIFY(e.model.N1Click());
    QCOMPARE(MessageBox::takeShownTexts(), QStringList{Saved});

    const QList<FileDialog::Request> requests = FileDialog::takeRequests();
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().kind, FileDialog::Kind::Save);
    // The start folder ends with a slash while the folders inside the filters do not; both are
    // compared as plain strings.
    QCOMPARE(requests.first().folder, e.dir.path() + "/Tests/");
    // The proposed file name is built from the test name in the header, with the extension added.
    QCOMPARE(requests.first().fileName, e.dir.path() + "/Tests/Физика.tst");
    QCOMPARE(requests.first().filters,
             (QList<FileDialog::Filter>{{"Файлы теста", "*.tst", e.dir.path() + "/Tests"},
                                        {"Вопросы в формате GIFT", "*.gift *.txt", QDir::homePath()},
                                        {"Вопросы в формате Aiken", "*.txt", QDir::homePath()}}));

    const QByteArray f = fileBytes(e.testPath("Физика.tst"));
    // The record has a fixed size however few questions are filled: 36 bytes of header and 80
    // slots of 1284 bytes, 36 + 80 * 1284 = 102756.
    QCOMPARE(f.size(), 102756);
    // The first byte is Kol and the second the number of questions written, both 0 here.
    QCOMPARE(f.left(2), QByteArray(2, '\0'));
    // The name is stored as a length byte, 6, followed by one Windows-1251 byte for each letter.
    QCOMPARE(f.mid(2, 7), QByteArray("\x06\xD4\xE8\xE7\xE8\xEA\xE0"));
    // The minutes follow the name's full field, not its used part: 2 bytes of counts, 1 of length
    // and 30 of characters put them at offset 33. The cast is needed because at() gives a char,
    // which may be signed.
    QCOMPARE(quint8(f.at(33)), quint8(10));
}

// The last question reached is written when it has both text and a variant. With one of them
// missing the file ends at question 5.
void TestEditorFiles::writtenCount_data()
{
    QTest::addColumn<QString>("text6");    // question 6 as left
    QTest::addColumn<QString>("variant6");
    QTest::addColumn<int>("count");

    QTest::newRow("blank question 6") << QString() << QString() << 5;
    QTest::newRow("question 6 without variant") << QStringLiteral("Вопрос 6") << QString() << 5;
    QTest::newRow("question 6 without text") << QString() << QStringLiteral("ответ") << 5;
    QTest::newRow("question 6 complete") << QStringLiteral("Вопрос 6") << QStringLiteral("ответ") << 6;
}

void TestEditorFiles::writtenCount()
{
    QFETCH(QString, text6);
    QFETCH(QString, variant6);
    QFETCH(int, count);

    Editor e;
    fillQuestions(e, 5);
    e.next();
    e.view.type(Q, text6);
    e.view.type(3, variant6);
    // The correct answer is set to the variant typed above, so that in the last row question 6 is
    // complete in this respect too.
    e.view.click(3);
    // Vsego counts the questions reached, so it is 6 even while question 6 is blank. The count in
    // the file is worked out separately during the save.
    QCOMPARE(e.model.Vsego, 6);

    // One question more than written is refused, exactly as many accepted.
    setHeader(e, QStringLiteral("15"), QStringLiteral("Тест"), QString::number(count + 1));
    // In the rows with count 5 this Kol is 6, which equals Vsego and is refused all the same. The
    // limit is the number of questions that would be written, not the number on the screen.
    QVERIFY(!e.model.N1Click());
    QCOMPARE(MessageBox::takeShownTexts(), QStringList{TooMany});

    // The refused attempt asked for no file name, so the name can be queued now, just ahead of the
    // save that uses it.
    e.view.kol = QString::number(count);
    FileDialog::setNextFileName(e.testPath("count.tst"));
    QVERIFY(e.model.N1Click());
    QCOMPARE(MessageBox::takeShownTexts(), QStringList{Saved});
    const QByteArray f = fileBytes(e.testPath("count.tst"));
    // QCOMPARE wants the same type on both sides, and going through quint8 keeps a byte of 128 or
    // more from turning negative.
    QCOMPARE(int(quint8(f.at(0))), count);
    QCOMPARE(int(quint8(f.at(1))), count);

    // Saving moves nothing.
    QCOMPARE(e.model.Vsego, 6);
    QCOMPARE(e.model.Tek, 6);
    QCOMPARE(e.view.vsego, QStringLiteral("6"));
}

// Checks the place of each header field in the file. A change to the order or size of these fields
// would make test files already written unreadable.
void TestEditorFiles::headerBytes()
{
    Editor e;
    fillQuestions(e, 3);
    const QString name40 = QStringLiteral("Контрольная работа по физике, 7 класс ab");
    // Guards the test's own data: the name must be longer than the 30 characters the record holds,
    // or the cut would go unchecked.
    QCOMPARE(name40.size(), 40);
    // 255 is the largest number of minutes accepted. Kol 2 differs from the 3 questions entered,
    // so swapped count bytes would be noticed.
    setHeader(e, QStringLiteral("255"), name40, QStringLiteral("2"));
    FileDialog::setNextFileName(e.testPath("h.tst"));
    QVERIFY(e.model.N1Click());

    // The dialog proposes the whole name, the record holds its first 30.
    QCOMPARE(FileDialog::takeRequests().first().fileName, e.dir.path() + "/Tests/" + name40 + ".tst");
    const QByteArray f = fileBytes(e.testPath("h.tst"));
    QCOMPARE(quint8(f.at(0)), quint8(2));
    QCOMPARE(quint8(f.at(1)), quint8(3));
    QCOMPARE(quint8(f.at(2)), quint8(30));
    // Windows-1251 uses one byte for a character, so the first 30 characters of the name are also
    // its 30 bytes, at offsets 3 to 32.
    QCOMPARE(f.mid(3, 30), Cp1251::encode(name40.left(30)));
    QCOMPARE(quint8(f.at(33)), quint8(255));
    // Offsets 34 and 35 lie between the minutes and the first question, which begins at 36. They
    // must be zero, so that stray memory does not reach the file.
    QCOMPARE(f.mid(34, 2), QByteArray(2, '\0'));
    // The file is the record in memory byte for byte, so the layout of TTest is the file format.
    QCOMPARE(bytesOf(e.model.Test), f);
}

// The extension is added when the typed name has none. A name that already has one is left alone,
// even if it is not tst.
void TestEditorFiles::typedNameWithoutExtension_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");

    QTest::newRow("no extension") << "Физика" << "Физика.tst";
    QTest::newRow("tst kept") << "Физика.tst" << "Физика.tst";
    QTest::newRow("other extension kept") << "Физика.bak" << "Физика.bak";
}

void TestEditorFiles::typedNameWithoutExtension()
{
    QFETCH(QString, typed);
    QFETCH(QString, written);

    Editor e;
    fillQuestions(e, 1);
    setHeader(e, QStringLiteral("5"), QStringLiteral("Тест"), QStringLiteral("1"));
    FileDialog::setNextFileName(e.testPath(typed));
    QVERIFY(e.model.N1Click());
    // Listing the folder also shows that no second file was made under the name as typed.
    QCOMPARE(QDir(e.dir.path() + "/Tests").entryList(QDir::Files), QStringList{written});
    QCOMPARE(fileBytes(e.testPath(written)), bytesOf(e.model.Test));
}

// By the time the dialog opens the checks have passed and the header is already in the record.
// Cancelling does not take it back, unlike a refused save, which leaves the record untouched.
void TestEditorFiles::saveCancelledWritesNothing()
{
    Editor e;
    fillQuestions(e, 2);
    setHeader(e, QStringLiteral("7"), QStringLiteral("Тест"), QStringLiteral("2"));
    QVERIFY(!e.model.N1Click()); // no name queued: the dialog is cancelled
    QVERIFY(MessageBox::takeShown().isEmpty());
    QCOMPARE(FileDialog::takeRequests().size(), 1);
    QVERIFY(QDir(e.dir.path() + "/Tests").entryList(QDir::Files).isEmpty());
    // The header stays filled.
    QCOMPARE(int(e.model.Test.KolMin), 7);
    QCOMPARE(int(e.model.Test.VsegoVopros), 2);
}

// The folder in the queued path was not created, so the file cannot be opened for writing.
void TestEditorFiles::saveFailureIsReported()
{
    Editor e;
    fillQuestions(e, 1);
    setHeader(e, QStringLiteral("7"), QStringLiteral("Тест"), QStringLiteral("1"));
    FileDialog::setNextFileName(e.dir.path() + "/Нет такой папки/t.tst");
    QVERIFY(!e.model.N1Click());
    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().kind, MessageBox::Kind::Error);
    QCOMPARE(shown.first().text, QStringLiteral("Invalid filename."));
    // The work must still count as unsaved after the failure, or the program would close without
    // asking and lose it.
    QVERIFY(e.model.isChanged());
}

void TestEditorFiles::refusedTargetKeepsItsFile()
{
    Editor e;
    fillQuestions(e, 1);
    setHeader(e, QStringLiteral("7"), QStringLiteral("Тест"), QStringLiteral("1"));
    const QString path = e.testPath("locked.tst");
    writeBytes(path, QByteArray("earlier contents"));
    // Only the file loses its write permission; the folder stays writable. On Unix that is enough
    // to rename a new file over the old one, so a save that works by renaming must look at the
    // permission of the target as well.
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
    FileDialog::setNextFileName(path);

    QVERIFY(!e.model.N1Click());
    QCOMPARE(MessageBox::takeShownTexts(), QStringList{"File access denied."});
    QCOMPARE(fileBytes(path), QByteArray("earlier contents"));
}

// Tests/ holds a link to a test kept elsewhere (a colleague's shared copy):
// the save goes into that file, and the link stays a link.
void TestEditorFiles::savingOverASymbolicLinkKeepsTheLink()
{
    Editor e;
    fillQuestions(e, 1);
    setHeader(e, QStringLiteral("7"), QStringLiteral("Тест"), QStringLiteral("1"));
    const QString shared = e.dir.path() + "/общий.tst";
    writeBytes(shared, QByteArray("earlier contents"));
    const QString link = e.testPath("link.tst");
    // The first argument is the file pointed to, the second the name of the link.
    QVERIFY(QFile::link(shared, link));
    FileDialog::setNextFileName(link);

    QVERIFY(e.model.N1Click());
    QCOMPARE(MessageBox::takeShownTexts(), QStringList{Saved});
    QVERIFY(QFileInfo(link).isSymLink());
    // The earlier contents were 16 bytes long, so the full record size at the shared path shows
    // that the data went through the link.
    QCOMPARE(QFileInfo(shared).size(), qint64(sizeof(TTest)));
    QCOMPARE(fileBytes(link), fileBytes(shared));

    // The shared copy was deleted: the save puts it back where the link leads.
    QVERIFY(QFile::remove(shared));
    FileDialog::setNextFileName(link);
    // Nothing was edited since the save above, yet N1Click opens the dialog and writes again. That
    // is how a deleted file can be restored without making a change first.
    QVERIFY(e.model.N1Click());
    QCOMPARE(MessageBox::takeShownTexts(), QStringList{Saved});
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(QFileInfo(shared).size(), qint64(sizeof(TTest)));

    // It leads into a folder that is not there (a share not connected): an
    // error, and the link stays as it was, no file put in its place.
    const QString away = e.testPath("away.tst");
    // A link may be created even if its target does not exist, and here the target's folder is
    // missing too.
    QVERIFY(QFile::link(e.dir.path() + "/нет такой папки/общий.tst", away));
    FileDialog::setNextFileName(away);
    QVERIFY(!e.model.N1Click());
    QCOMPARE(MessageBox::takeShown().size(), 1);
    // isSymLink() looks at the link itself, while exists() follows it. The two checks together
    // tell an untouched dangling link from a regular file put in its place.
    QVERIFY(QFileInfo(away).isSymLink());
    QVERIFY(!QFileInfo::exists(away));

    // Two links that lead to each other: an error, both stay links.
    const QString first = e.testPath("first.tst");
    const QString second = e.testPath("second.tst");
    // This link dangles until the next line creates the other one. Following the pair step by step
    // would go round without end, so finding the target has to stop at some point and report an
    // error.
    QVERIFY(QFile::link(second, first));
    QVERIFY(QFile::link(first, second));
    FileDialog::setNextFileName(first);
    QVERIFY(!e.model.N1Click());
    QCOMPARE(MessageBox::takeShown().size(), 1);
    QVERIFY(QFileInfo(first).isSymLink() && QFileInfo(second).isSymLink());
}

// A disk that fills during the save (here a file-size limit): the error box,
// no success message, the earlier file whole, and the work still unsaved.
void TestEditorFiles::fullDiskKeepsTheEarlierFile()
{
    Editor e;
    fillQuestions(e, 1);
    setHeader(e, QStringLiteral("7"), QStringLiteral("Тест"), QStringLiteral("1"));
    const QString path = e.testPath("t.tst");
    writeBytes(path, QByteArray("earlier contents"));
    FileDialog::setNextFileName(path);
    {
        // The limit of 50000 bytes lies below the record's 102756, so the file can be opened and
        // the write breaks off partway. The block keeps the limit to this one save.
        FileSizeLimit limit(50000);
        // Without the limit in force the save would succeed, and the failure would seem to be the
        // model's.
        QVERIFY(limit.isSet());
        QVERIFY(!e.model.N1Click());
    }
    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().kind, MessageBox::Kind::Error);
    QCOMPARE(shown.first().text, QStringLiteral("I/O error 27."));
    // The old contents survive a write that stopped in the middle, so the new data must not go
    // straight into the existing file.
    QCOMPARE(fileBytes(path), QByteArray("earlier contents"));
    // Hidden files are listed too, because the name of a temporary file may begin with a dot.
    // Finding t.tst alone shows that the incomplete data was removed.
    QCOMPARE(QDir(e.dir.filePath("Tests")).entryList(QDir::Files | QDir::Hidden),
             QStringList{"t.tst"});
    QVERIFY(e.model.isChanged());
}

void TestEditorFiles::loadShowsQuestion1()
{
    Editor e;
    // The arguments are the number of questions, Kol and the minutes, as the values shown in the
    // view below confirm.
    TTest t = busyTest(12, 10, 20);
    t.vopros(1).Vopros.assign(QStringLiteral("Первый\nвопрос"));
    // Differs from the 1 selected in a fresh editor, so the radio button can show 3 only if the
    // load set it.
    t.vopros(1).PravOtvet = 3;
    e.load(t);

    const QList<FileDialog::Request> requests = FileDialog::takeRequests();
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().kind, FileDialog::Kind::Open);
    QCOMPARE(requests.first().title, QStringLiteral("Загрузить файл теста"));
    QCOMPARE(requests.first().folder, e.dir.path() + "/Tests/");
    QCOMPARE(requests.first().filters,
             (QList<FileDialog::Filter>{{"Файлы теста", "*.tst", e.dir.path() + "/Tests"},
                                        {"Вопросы в формате GIFT", "*.gift *.txt", QDir::homePath()},
                                        {"Вопросы в формате Aiken", "*.txt", QDir::homePath()}}));
    // Unlike the save dialog, the one for opening proposes no name.
    QVERIFY(requests.first().fileName.isEmpty());

    QVERIFY(MessageBox::takeShown().isEmpty());
    QCOMPARE(e.view.name, QStringLiteral("Физика"));
    QCOMPARE(e.view.vsego, QStringLiteral("12"));
    QCOMPARE(e.view.kol, QStringLiteral("10"));
    QCOMPARE(e.view.kolMin, QStringLiteral("20"));
    QCOMPARE(e.view.tekNomer, QStringLiteral("1"));
    QCOMPARE(e.view.boxes(),
             (QStringList{"Первый\nвопрос", "в1\nстрока", "в2\nстрока", "в3\nстрока", "в4\nстрока"}));
    QCOMPARE(e.view.radio, 3);
    QCOMPARE(e.view.redRadios(), QList<int>{3});
    QCOMPARE(e.view.highlightedButtons(), QList<int>{1});
    QCOMPARE(e.model.Tek, 1);
    QCOMPARE(e.model.Vsego, 12);
    QCOMPARE(e.model.TekOtvet, 3);
    // Filling the boxes must not work like typing in them. The record still equals the file, and
    // the load counts as a saved state.
    QCOMPARE(bytesOf(e.model.Test), bytesOf(t));
    QVERIFY(!e.model.isChanged());
}

void TestEditorFiles::loadLongerFile()
{
    Editor e;
    const TTest t = busyTest(4);
    // Exactly one record is read, and the 300 bytes after it are ignored without a message.
    writeBytes(e.testPath("long.tst"), bytesOf(t) + QByteArray(300, 'z'));
    FileDialog::setNextFileName(e.testPath("long.tst"));
    e.model.N4Click();
    QVERIFY(MessageBox::takeShown().isEmpty());
    QCOMPARE(bytesOf(e.model.Test), bytesOf(t));
    QCOMPARE(e.model.Vsego, 4);
}

void TestEditorFiles::loadShorterFileChangesNothing()
{
    Editor e;
    e.load(busyTest(6, 3, 30));
    // Moving to question 3, choosing another answer and editing the text gives a state that
    // neither a fresh start nor a new load would show, so a partial reset cannot go unnoticed.
    e.next(2);
    e.view.click(4);
    e.view.type(Q, QStringLiteral("изменён"));
    const QByteArray record = bytesOf(e.model.Test);
    const QStringList boxes = e.view.boxes();

    // A results file (1088 bytes) is no test.
    writeBytes(e.testPath("short.tst"), QByteArray(1088, '\x11'));
    // The edit above makes the load ask first. Answering No lets it go on to the file, which is
    // why the question comes before the read error in the list.
    MessageBox::setNextAnswer(MessageBox::Answer::No); // do not save the change
    FileDialog::setNextFileName(e.testPath("short.tst"));
    e.model.N4Click();

    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.at(0).text, SaveQuestion);
    QCOMPARE(shown.at(1).kind, MessageBox::Kind::Error);
    QCOMPARE(shown.at(1).text, QStringLiteral("Read beyond end of file."));
    // Had the file been read straight into the record, its first 1088 bytes would be overwritten
    // by now. A load may replace the record only after the whole file has been read.
    QCOMPARE(bytesOf(e.model.Test), record);
    QCOMPARE(e.view.boxes(), boxes);
    QCOMPARE(e.model.Tek, 3);
    QCOMPARE(e.model.Vsego, 6);
    QCOMPARE(e.view.tekNomer, QStringLiteral("3"));
    QCOMPARE(e.view.kol, QStringLiteral("3"));
    QCOMPARE(e.view.radio, 4);
    QCOMPARE(e.view.highlightedButtons(), QList<int>{3});
}

void TestEditorFiles::loadCancelledChangesNothing()
{
    Editor e;
    e.load(busyTest(3));
    const QByteArray record = bytesOf(e.model.Test);
    e.model.N4Click(); // nothing queued: cancelled
    // One request comes from e.load(), which goes through the same dialog, and one from the
    // cancelled load. Nothing was edited in between, so no question about saving appears either.
    QCOMPARE(FileDialog::takeRequests().size(), 2);
    QVERIFY(MessageBox::takeShown().isEmpty());
    QCOMPARE(bytesOf(e.model.Test), record);
}

// The save fills the header from the view and counts the questions anew. The result can match the
// original because the 7 questions of the test are complete, so the new count equals the loaded
// one.
void TestEditorFiles::writtenLoadedSavedIsByteIdentical()
{
    Editor e;
    const TTest t = busyTest(7, 5, 45);
    e.load(t, QStringLiteral("round.tst"));
    const QByteArray original = fileBytes(e.testPath("round.tst"));

    FileDialog::setNextFileName(e.testPath("round.tst"));
    QVERIFY(e.model.N1Click());
    QCOMPARE(MessageBox::takeShownTexts(), QStringList{Saved});
    QCOMPARE(fileBytes(e.testPath("round.tst")), original);
}

// The count byte can hold 0 to 255, but the editor works with 1 to 80: an empty test still shows
// question 1, and larger counts are cut to the last slot.
void TestEditorFiles::loadedCountBroughtIntoStep_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("vsego");

    QTest::newRow("0") << 0 << 1;
    QTest::newRow("1") << 1 << 1;
    QTest::newRow("80") << 80 << 80;
    QTest::newRow("81") << 81 << 80;
    QTest::newRow("255") << 255 << 80;
}

void TestEditorFiles::loadedCountBroughtIntoStep()
{
    QFETCH(int, count);
    QFETCH(int, vsego);

    Editor e;
    // Kol is 0, so the save below cannot be refused because of it, whatever the count.
    e.load(busyTest(count, 0)); // every slot holds a complete question
    QCOMPARE(e.model.Vsego, vsego);
    QCOMPARE(e.view.vsego, QString::number(vsego));

    // Saving at once counts the questions within 1..80.
    FileDialog::setNextFileName(e.testPath("again.tst"));
    QVERIFY(e.model.N1Click());
    // For a loaded count of 0 the file now says 1: question 1 is complete in its slot, and the
    // editor has taken it into the count.
    QCOMPARE(int(quint8(fileBytes(e.testPath("again.tst")).at(1))), vsego);

    // Every move stays within 1..80: forward to the end and one step further.
    for (int n = 1; n < MaxQuestions + 2; ++n) {
        // Next beyond the count opens a blank question, and a blank one may not be left forwards.
        // Questions that came with the file already have text and are kept.
        if (e.view.memos[Q].isEmpty())
            e.fill();
        e.next();
    }
    QCOMPARE(e.model.Tek, 80);
    QCOMPARE(e.model.Vsego, 80);
    // A jump is refused while the question shown lies above Kol. With 80 this check passes and the
    // limit of 80 questions is what stops button 81.
    e.view.kol = QStringLiteral("80");
    e.model.SpeedButton2Click(81);
    QCOMPARE(e.model.Tek, 80);
    QCOMPARE(MessageBox::takeShownTexts().last(),
             QStringLiteral("Текущий номер вопроса = 80,макс.кол-во вопросов = 80!"));
}

void TestEditorFiles::loadedAnswerOutsideRange()
{
    // A correct answer outside 1..4 keeps the selection from before the load,
    // which becomes question 1's answer.
    Editor e;
    // Choosing an answer changes the fresh test, so the load will ask about saving; the No queued
    // below answers it.
    e.view.click(2);
    TTest t = busyTest(3);
    t.vopros(1).PravOtvet = 7;
    MessageBox::setNextAnswer(MessageBox::Answer::No);
    e.load(t);
    QCOMPARE(e.view.radio, 2);
    QCOMPARE(e.model.TekOtvet, 2);
    // The record no longer matches the file here: the 7 that was read has been replaced by the
    // selection on the screen.
    QCOMPARE(e.model.Test.vopros(1).PravOtvet, 2);
}

void TestEditorFiles::foreignNameStaysInTests()
{
    // A name written by another program may hold a separator; the proposed
    // file still lies in Tests.
    Editor e;
    TTest t = busyTest(2);
    // The slash would split the proposed name into a folder and a file. In the proposal it and the
    // colon become hyphens, while the name shown in the view stays as stored.
    t.NameTest.assign(QStringLiteral("7/8 класс: дроби"));
    e.load(t);
    QCOMPARE(e.view.name, QStringLiteral("7/8 класс: дроби"));
    // No file name is queued, so the save ends as cancelled, but the proposed name is recorded
    // before that. It belongs to the last request, since the load made the first.
    e.model.N1Click();
    QCOMPARE(FileDialog::takeRequests().last().fileName,
             e.dir.path() + "/Tests/7-8 класс- дроби.tst");
}

// An empty answer means that no question may appear. The command goes on after No, or after Yes
// followed by a completed save; a refused check or a cancelled save dialog stops it just as Cancel
// does.
void TestEditorFiles::unsavedChanges_data()
{
    QTest::addColumn<QString>("command"); // N5, N3, close (title bar), N4
    QTest::addColumn<QString>("change");  // none, memo, radio, minutes, name, kol
    QTest::addColumn<bool>("headerValid");
    QTest::addColumn<QString>("answer"); // Yes, No, Cancel, or the key Enter or Escape
    QTest::addColumn<bool>("saveChosen"); // a file is chosen if the save dialog opens
    QTest::addColumn<bool>("goesOn");
    QTest::addColumn<bool>("saved");

    QTest::newRow("no change: exit at once") << "N5" << "none" << true << "" << false << true << false;
    QTest::newRow("no change: load at once") << "N4" << "none" << true << "" << false << true << false;
    QTest::newRow("text: cancel stays") << "N5" << "memo" << true << "Cancel" << false << false << false;
    QTest::newRow("text: no leaves") << "N5" << "memo" << true << "No" << false << true << false;
    QTest::newRow("text: yes saves, leaves") << "N5" << "memo" << true << "Yes" << true << true << true;
    // The name is cleared, so answering Yes starts a save that the header check refuses. The file
    // queued for it stays unused and the window must stay open.
    QTest::newRow("text: yes, check refused") << "N5" << "memo" << false << "Yes" << true << false << false;
    QTest::newRow("text: yes, dialog cancelled") << "N5" << "memo" << true << "Yes" << false << false << false;
    QTest::newRow("context menu") << "N3" << "radio" << true << "Cancel" << false << false << false;
    QTest::newRow("context menu: no") << "N3" << "radio" << true << "No" << false << true << false;
    QTest::newRow("title bar") << "close" << "minutes" << true << "Cancel" << false << false << false;
    QTest::newRow("title bar: yes") << "close" << "name" << true << "Yes" << true << true << true;
    QTest::newRow("load: cancel") << "N4" << "kol" << true << "Cancel" << false << false << false;
    QTest::newRow("load: no") << "N4" << "memo" << true << "No" << false << true << false;
    QTest::newRow("load: yes") << "N4" << "memo" << true << "Yes" << true << true << true;
    // Enter saves: the answer that loses nothing.
    QTest::newRow("text: Enter saves, leaves") << "N5" << "memo" << true << "Enter" << true << true << true;
    QTest::newRow("text: Enter, dialog cancelled") << "N5" << "memo" << true << "Enter" << false << false << false;
    QTest::newRow("load: Escape") << "N4" << "memo" << true << "Escape" << false << false << false;
}

void TestEditorFiles::unsavedChanges()
{
    QFETCH(QString, command);
    QFETCH(QString, change);
    QFETCH(bool, headerValid);
    QFETCH(QString, answer);
    QFETCH(bool, saveChosen);
    QFETCH(bool, goesOn);
    QFETCH(bool, saved);

    Editor e;
    e.load(busyTest(3, 2, 10), QStringLiteral("start.tst"));
    // Has 9 questions against the 3 of the loaded test, so Vsego tells at the end whether the load
    // took place.
    writeTest(e.testPath("other.tst"), busyTest(9, 4, 40));
    FileDialog::takeRequests();
    if (!headerValid)
        e.view.name.clear();

    if (change == "memo")
        e.view.type(2, QStringLiteral("другой ответ"));
    else if (change == "radio")
        e.view.click(4);
    else if (change == "minutes")
        e.view.kolMin = QStringLiteral("11");
    else if (change == "name")
        e.view.name = QStringLiteral("Новое имя");
    else if (change == "kol")
        e.view.kol = QStringLiteral("3");
    // The header fields count as changes as soon as they differ in the view, although the record
    // takes them over only on saving.
    QCOMPARE(e.model.isChanged(), change != "none");

    if (answer == "Yes")
        MessageBox::setNextAnswer(MessageBox::Answer::Yes);
    else if (answer == "No")
        MessageBox::setNextAnswer(MessageBox::Answer::No);
    else if (answer == "Enter")
        MessageBox::setNextKey(MessageBox::Key::Enter);
    else if (answer == "Escape")
        MessageBox::setNextKey(MessageBox::Key::Escape);
    // The order of these two names matters. When the answer to a load is Yes, the save dialog
    // opens first and takes saved.tst, and the open dialog then gets other.tst.
    if (saveChosen)
        FileDialog::setNextFileName(e.testPath("saved.tst"));
    if (command == "N4")
        FileDialog::setNextFileName(e.testPath("other.tst"));

    // The part after the 36 header bytes. It has to be copied before the command runs, because a
    // load that goes on replaces the record with the other test.
    const QByteArray questions = bytesOf(e.model.Test).mid(36);
    if (command == "N5")
        e.model.N5Click();
    else if (command == "N3")
        e.model.N3Click();
    else if (command == "close")
        e.view.closeWindow();
    else
        e.model.N4Click();

    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    if (answer.isEmpty()) {
        QVERIFY(shown.isEmpty());
    } else {
        QVERIFY(!shown.isEmpty());
        QCOMPARE(shown.first().kind, MessageBox::Kind::YesNoCancel);
        QCOMPARE(shown.first().text, SaveQuestion);
        QCOMPARE(shown.first().caption, QStringLiteral("Программа создания тестов"));
        QCOMPARE(shown.first().onEnter, MessageBox::Answer::Yes);
    }
    QCOMPARE(QFileInfo::exists(e.testPath("saved.tst")), saved);
    if (saved) {
        // The first box was the question, so the report of the successful save is the second.
        QCOMPARE(shown.at(1).text, QStringLiteral("Данные сохранены !"));
        QCOMPARE(fileBytes(e.testPath("saved.tst")).mid(36), questions);
    }

    if (command == "N4")
        QCOMPARE(e.model.Vsego, goesOn ? 9 : 3);
    else
        QCOMPARE(e.view.closed, goesOn);
}

void TestEditorFiles::changedSinceTheLastSaveOrLoad()
{
    Editor e;
    fillQuestions(e, 2);
    setHeader(e, QStringLiteral("5"), QStringLiteral("Тест"), QStringLiteral("2"));
    QVERIFY(e.model.isChanged());
    FileDialog::setNextFileName(e.testPath("t.tst"));
    QVERIFY(e.model.N1Click());
    QVERIFY(!e.model.isChanged());

    e.view.type(Q, QStringLiteral("второй, исправленный"));
    QVERIFY(e.model.isChanged());

    // Clears the report of the save above, so that the comparison below sees just the question.
    MessageBox::takeShown();
    MessageBox::setNextAnswer(MessageBox::Answer::No);
    FileDialog::setNextFileName(e.testPath("t.tst"));
    e.model.N4Click();
    QCOMPARE(MessageBox::takeShownTexts(), QStringList{SaveQuestion});
    // The editor stood on question 2. The load goes back to question 1 and the correction is
    // dropped, as the answer No allows.
    QCOMPARE(e.view.memos[Q], QStringLiteral("Вопрос 1"));
    QVERIFY(!e.model.isChanged());
    e.model.N5Click();
    QVERIFY(MessageBox::takeShown().isEmpty());
    QVERIFY(e.view.closed);
}

void TestEditorFiles::risingCountIsAChange()
{
    // Question 6 lies complete beyond the count; reaching it by its button
    // changes no byte of the record but the count a save would write.
    Editor e;
    e.load(busyTest(5, 5));
    // Moving through questions that exist is not a change, as the check two lines below confirms.
    e.next(4);
    const QByteArray record = bytesOf(e.model.Test);
    QVERIFY(!e.model.isChanged());
    e.model.SpeedButton2Click(6);
    QCOMPARE(e.model.Vsego, 6);
    QCOMPARE(bytesOf(e.model.Test), record);
    // Comparing the bytes of the record is not enough to find this change: the file says 5
    // questions, and a save now would write 6.
    QVERIFY(e.model.isChanged());
}

// A mathematics teacher types ×, ÷, √: the file's code page lacks them. The
// save names every place and the characters, writes nothing, and the boxes
// keep showing what was typed, also after moving away and back.
void TestEditorFiles::charactersTheFileCannotHold()
{
    Editor e;
    e.fill(QStringLiteral("Сколько будет 7 × 8?"));
    e.next();
    e.fill(QStringLiteral("Вопрос 2"));
    e.view.type(3, QStringLiteral("√16 ÷ 2"));
    e.next();
    e.fill(QStringLiteral("Вопрос 3"));
    // Windows-1251 has no ×, so the text that comes back into the box cannot have been rebuilt
    // from the record's bytes; the model has to keep what was typed.
    e.model.ButtonPredClick();
    e.model.ButtonPredClick();
    QCOMPARE(e.view.memos[Q], QStringLiteral("Сколько будет 7 × 8?"));
    setHeader(e, QStringLiteral("10"), QStringLiteral("Алгебра ≤ 9"), QStringLiteral("3"));
    FileDialog::setNextFileName(e.testPath("t.tst"));

    QVERIFY(!e.model.N1Click());
    const QStringList shown = MessageBox::takeShownTexts();
    QCOMPARE(shown.size(), 1);
    const QStringList lines = shown.first().split('\n');
    // The first line of the message is skipped. The places follow in a fixed order, the title
    // first and then the questions by number, with the characters in the order they occur.
    QCOMPARE(lines.mid(1, 3), (QStringList{"Название теста: «≤»",
                                          "Вопрос 1, текст вопроса: «×»",
                                          "Вопрос 2, вариант 3: «√», «÷»"}));
    QVERIFY(FileDialog::takeRequests().isEmpty());
    QVERIFY(!QFile::exists(e.testPath("t.tst")));
    QCOMPARE(e.model.Test.VsegoVopros, 0); // the header was not filled

    // The model did not lose what was typed.
    e.next();
    QCOMPARE(e.view.memos[3], QStringLiteral("√16 ÷ 2"));
}

void TestEditorFiles::savedWhenTheCharactersAreReplaced()
{
    Editor e;
    e.fill(QStringLiteral("Сколько будет 7 × 8?"));
    e.view.type(2, QStringLiteral("≥ 50"));
    setHeader(e, QStringLiteral("10"), QStringLiteral("Алгебра"), QStringLiteral("1"));
    QVERIFY(!e.model.N1Click());
    MessageBox::takeShown();

    // The middle dot does exist in Windows-1251, unlike the multiplication sign it replaces.
    e.view.type(Q, QStringLiteral("Сколько будет 7 · 8?"));
    QVERIFY(!e.model.N1Click()); // variant 2 still holds one
    // The list is made anew at each save. The question's text has dropped out of it, and variant 2
    // has moved up to the first place.
    QCOMPARE(MessageBox::takeShownTexts().first().split('\n').mid(1, 1),
             QStringList{"Вопрос 1, вариант 2: «≥»"});
    e.view.type(2, QStringLiteral(">= 50"));
    FileDialog::setNextFileName(e.testPath("t.tst"));
    QVERIFY(e.model.N1Click());
    // Reads the file back into an empty record, so the comparison is with what was written and not
    // with the model's own copy.
    TTest saved = zeroRecord<TTest>();
    readTest(e.testPath("t.tst"), saved);
    QCOMPARE(saved.vopros(1).Vopros.bytes(), Cp1251::encode(QStringLiteral("Сколько будет 7 · 8?")));
}

// Runs the tests without a GUI application, so no display is needed. The include below pulls in
// the moc output, which a Q_OBJECT class defined in a .cpp file requires.
QTEST_GUILESS_MAIN(TestEditorFiles)
#include "tst_editorfiles.moc"
