// GIFT and Aiken files through the editor's own Load and Save: the dialogs'
// entries, which format a choice means, what a load puts into the editor and
// lists, and that a save as GIFT or Aiken leaves the editor as it was.

#include "EditorFixture.h"

#include <QFileInfo>

namespace {

// Box number handed to view.type() when a test edits the question text itself. A bare 2 in the
// same place edits the second variant.
constexpr int Q = EditorView::VoprosBox;

const QString SaveQuestion = QStringLiteral("Сохранить изменения в тесте?");

// Each entry moves the dialog to where its files belong: tests to Tests,
// question files to the home folder, never into Tests.
QList<FileDialog::Filter> threeEntries(const Editor &e)
{
    // The position in this list is the filter number used all through these tests: 0 is a test
    // file, 1 is GIFT, 2 is Aiken. *.txt stands under both question formats, so for such a name
    // the chosen entry has to decide. Reordering the entries would change the meaning of the
    // numbers in the data tables.
    return {{QStringLiteral("Файлы теста"), QStringLiteral("*.tst"), e.dir.path() + "/Tests"},
            {QStringLiteral("Вопросы в формате GIFT"), QStringLiteral("*.gift *.txt"),
             QDir::homePath()},
            {QStringLiteral("Вопросы в формате Aiken"), QStringLiteral("*.txt"), QDir::homePath()}};
}

const QByteArray ThreeQuestions = "// География\r\n"
                                  "$CATEGORY: $course$/top/География\r\n"
                                  "\r\n"
                                  "::Вопрос 1:: Столица России? {~Казань =Москва ~Омск}\r\n"
                                  "\r\n"
                                  "::Вопрос 2:: Самая длинная\\: река\r\n"
                                  "Европы? {=Волга ~Дунай ~Днепр ~Урал}\r\n"
                                  "\r\n"
                                  "::Вопрос 3:: Земля плоская? {F}\r\n"
                                  "\r\n"
                                  "::Вопрос 4:: Сколько материков? {~5 ~6 ~7 =6, если считать Евразию одним}\r\n";

// The question a message box asked or the message it showed, by kind.
QStringList shownTexts(const QList<MessageBox::Shown> &shown)
{
    QStringList texts;
    for (const MessageBox::Shown &s : shown)
        texts.append(s.text);
    return texts;
}

// Writes straight into the view's boxes, as if typed; the record in the model keeps its old header
// until a save as a test file. All three arguments are strings, so a swapped order would compile:
// minutes, name, then count.
void setHeader(Editor &e, const QString &kolMin, const QString &name, const QString &kol)
{
    e.view.kolMin = kolMin;
    e.view.name = name;
    e.view.kol = kol;
}

// Loads a question file through the open dialog with the entry given.
void import(Editor &e, const QString &name, const QByteArray &bytes, int filter)
{
    // The file must exist and its name must be queued before N4Click, which runs the whole load at
    // once. If the editor holds unsaved work, the caller also has to queue the answer to the save
    // question beforehand. Messages are left for the caller to take.
    writeBytes(e.questionPath(name), bytes);
    FileDialog::setNextFileName(e.questionPath(name), filter);
    e.model.N4Click();
}

} // namespace

// Qt Test runs a slot ending in _data first and then calls its partner once for each row, fetching
// the columns by name. Messages and dialog requests pile up in static queues until taken, which is
// why many tests empty them before the step they measure.
class TestEditorQuestionFiles : public QObject {
    Q_OBJECT
private slots:
    void dialogsOfferTheThreeEntries();
    void loadFormatFollowsEntryAndExtension_data();
    void loadFormatFollowsEntryAndExtension();
    void saveFormatFollowsEntryAndExtension_data();
    void saveFormatFollowsEntryAndExtension();
    void importPutsTheQuestionsFromQuestion1();
    void importedTestIsUnsavedWork();
    void importNamesTheTest_data();
    void importNamesTheTest();
    void importOfNothingChangesNothing();
    void importOfAnUnreadableFile();
    void everyRefusalListedByLine();
    void exportLeavesTheEditorAsItWas_data();
    void exportLeavesTheEditorAsItWas();
    void exportChecksTheHeaderLikeASave();
    void exportListsWhatChanged();
    void exportFailureIsReported();
    void yesToSaveAndAnExportKeepsTheWindowOpen();
    void replacingAFileThatLostQuestionsAsks_data();
    void replacingAFileThatLostQuestionsAsks();
    void aFileNothingWasTakenFromIsAskedAbout();
    void nothingGiftHoldsWritesNoFile();
    void questionFilesAreOfferedOutsideTests();
    void exportIntoTestsIsRefused_data();
    void exportIntoTestsIsRefused();
};

void TestEditorQuestionFiles::dialogsOfferTheThreeEntries()
{
    Editor e;
    e.model.N4Click(); // cancelled
    // The save checks the header before it opens its dialog, so without a filled question and
    // header no second request would be recorded.
    e.fill();
    setHeader(e, QStringLiteral("5"), QStringLiteral("Тест"), QStringLiteral("1"));
    QVERIFY(!e.model.N1Click()); // cancelled
    const QList<FileDialog::Request> requests = FileDialog::takeRequests();
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests.at(0).kind, FileDialog::Kind::Open);
    QCOMPARE(requests.at(0).filters, threeEntries(e));
    QCOMPARE(requests.at(1).kind, FileDialog::Kind::Save);
    QCOMPARE(requests.at(1).filters, threeEntries(e));
    // The suggested name is built from the test's name in the header box, with .tst added, in the
    // Tests folder.
    QCOMPARE(requests.at(1).fileName, e.dir.path() + "/Tests/Тест.tst");
    QVERIFY(MessageBox::takeShown().isEmpty());
}

void TestEditorQuestionFiles::loadFormatFollowsEntryAndExtension_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("read"); // GIFT, Aiken or test

    // The rule behind the rows: .gift means GIFT and .tst, in either case, means a test file,
    // whichever entry is chosen. With .txt or no extension the entry decides, so q.txt is GIFT
    // under entry 1, Aiken under 2 and a test file under 0.
    QTest::newRow(".gift under the test entry") << "q.gift" << 0 << "GIFT";
    QTest::newRow(".gift under the Aiken entry") << "q.gift" << 2 << "GIFT";
    QTest::newRow(".txt under GIFT") << "q.txt" << 1 << "GIFT";
    QTest::newRow(".txt under Aiken") << "q.txt" << 2 << "Aiken";
    QTest::newRow("no extension under Aiken") << "q" << 2 << "Aiken";
    QTest::newRow(".txt under the test entry") << "q.txt" << 0 << "test";
    QTest::newRow(".tst under GIFT") << "q.tst" << 1 << "test";
    QTest::newRow(".TST under Aiken") << "q.TST" << 2 << "test";
}

void TestEditorQuestionFiles::loadFormatFollowsEntryAndExtension()
{
    QFETCH(QString, name);
    QFETCH(int, filter);
    QFETCH(QString, read);

    Editor e;
    // Nothing in it is a question of either format; a test file it is not.
    import(e, name, "// пусто\r\n", filter);
    // The wording of the one message tells which reader ran. The few bytes are far too short for a
    // test record, so the test reader stops at the end of the file, while the question readers
    // find no question and name their format. For those two, just the first line of the message is
    // compared.
    const QStringList shown = MessageBox::takeShownTexts();
    QCOMPARE(shown.size(), 1);
    if (read == "test")
        QCOMPARE(shown.first(), QStringLiteral("Read beyond end of file."));
    else
        QCOMPARE(shown.first().section('\n', 0, 0), QStringLiteral("В файле «%1» нет ни одного вопроса, который можно "
                                               "загрузить в тест (формат %2). Тест в редакторе не "
                                               "изменён.")
                                    .arg(name, read));
}

void TestEditorQuestionFiles::saveFormatFollowsEntryAndExtension_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("start"); // of the file; empty for a test file

    const QByteArray gift = "$CATEGORY: Тест\r\n";
    const QByteArray aiken = "Вопрос\r\nA. ответ\r\n";
    // An extension that was typed is kept, and a missing one is added from the entry: .tst, .gift
    // or .txt for entries 0, 1 and 2. So "out" under Aiken becomes out.txt. An empty start marks
    // the rows where a test file is expected.
    QTest::newRow(".gift under the test entry") << "out.gift" << 0 << "out.gift" << gift;
    QTest::newRow(".txt under GIFT") << "out.txt" << 1 << "out.txt" << gift;
    QTest::newRow(".txt under Aiken") << "out.txt" << 2 << "out.txt" << aiken;
    QTest::newRow("no extension under GIFT") << "out" << 1 << "out.gift" << gift;
    QTest::newRow("no extension under Aiken") << "out" << 2 << "out.txt" << aiken;
    QTest::newRow(".tst under GIFT") << "out.tst" << 1 << "out.tst" << QByteArray();
    QTest::newRow("no extension under the test entry") << "out" << 0 << "out.tst" << QByteArray();
}

void TestEditorQuestionFiles::saveFormatFollowsEntryAndExtension()
{
    QFETCH(QString, typed);
    QFETCH(int, filter);
    QFETCH(QString, written);
    QFETCH(QByteArray, start);

    Editor e;
    e.fill();
    // A second variant is needed because GIFT refuses a question that has just one; without it the
    // GIFT rows would write no file.
    e.view.type(2, QStringLiteral("неверный"));
    setHeader(e, QStringLiteral("5"), QStringLiteral("Тест"), QStringLiteral("1"));
    FileDialog::setNextFileName(e.questionPath(typed), filter);
    // N1Click returns true when the test has gone into a test file and false after an export, even
    // a successful one. The close command relies on that difference to know whether work is still
    // unsaved.
    QCOMPARE(e.model.N1Click(), start.isEmpty());
    // Listing the whole folder, rather than checking that one file exists, also catches a second
    // file left under the name as typed, such as "out" beside "out.gift".
    QCOMPARE(QDir(e.dir.path() + "/Вопросы").entryList(QDir::Files), QStringList{written});
    const QByteArray bytes = fileBytes(e.questionPath(written));
    if (start.isEmpty()) {
        // A test file is the record's bytes unchanged, so the file and the model's record can be
        // compared directly.
        QCOMPARE(bytes, bytesOf(e.model.Test));
        QCOMPARE(MessageBox::takeShownTexts(), QStringList{"Данные сохранены !"});
    } else {
        QVERIFY2(bytes.startsWith(start), bytes.constData());
        QCOMPARE(MessageBox::takeShown().size(), 1);
    }
}

void TestEditorQuestionFiles::importPutsTheQuestionsFromQuestion1()
{
    Editor e;
    // The old test is longer than the import on purpose: anything left of its questions 4 to 12
    // would show up in the byte comparison further down.
    e.load(busyTest(12, 10, 20));
    e.next(4); // on question 5
    e.view.type(Q, QStringLiteral("изменён"));
    FileDialog::takeRequests();

    // Queued before the load because typing into question 5 made the test changed, and N4Click
    // asks about that before it reads the new file.
    MessageBox::setNextAnswer(MessageBox::Answer::No); // the change is not kept
    import(e, QStringLiteral("география.gift"), ThreeQuestions, 1);

    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.at(0).text, SaveQuestion); // asked first
    QCOMPARE(shown.at(1).kind, MessageBox::Kind::Message);
    QCOMPARE(shown.at(1).caption, QStringLiteral("Загрузка вопросов"));
    // The message is built of a count line, a reminder about the minutes, and then one line for
    // each remark, starting with the place in the source file. Other tests here rely on that
    // layout when they skip the first two lines.
    QCOMPARE(shown.at(1).text.split('\n'),
             (QStringList{"Из файла «география.gift» (формат GIFT) загружено вопросов: 3, "
                          "пропущено: 1.",
                          "Задайте время на тест и сохраните тест.",
                          "Строка 9 «Земля плоская?»: вопрос пропущен: это вопрос «верно или неверно», а в тесте "
                          "бывают только вопросы с одним верным вариантом из нескольких"}));
    QCOMPARE(FileDialog::takeRequests().first().title, QStringLiteral("Загрузить файл теста"));

    // The header boxes: name from the category, Kol the count, no minutes.
    QCOMPARE(e.view.name, QStringLiteral("География"));
    QCOMPARE(e.view.kol, QStringLiteral("3"));
    // The old test's 20 minutes must not survive: a question file has no time in it, and the empty
    // box makes the next save stop and ask for it.
    QCOMPARE(e.view.kolMin, QString());
    QCOMPARE(e.view.vsego, QStringLiteral("3"));
    QCOMPARE(e.view.tekNomer, QStringLiteral("1"));
    QCOMPARE(e.model.Vsego, 3);
    QCOMPARE(e.model.Tek, 1);

    // Question 1 shown as a test file's load shows it.
    QCOMPARE(e.view.boxes(), (QStringList{"Столица России?", "Казань", "Москва", "Омск", ""}));
    // Variants keep the order of the file and the answer number counts from 1: in {~Казань =Москва
    // ~Омск} the = stands second, so the answer is 2. The fourth box stays empty.
    QCOMPARE(e.view.radio, 2);
    QCOMPARE(e.view.redRadios(), QList<int>{2});
    QCOMPARE(e.view.highlightedButtons(), QList<int>{1});
    QCOMPARE(e.model.TekOtvet, 2);

    // The record holds the three questions in slots 1 to 3 and nothing else.
    TTest expected = zeroRecord<TTest>();
    // The name and the minutes are left zero here although the name box already shows «География»:
    // a load of questions fills the box, and the record receives its header at the save.
    expected.VsegoVopros = 3;
    expected.Kol = 3;
    // Fills one slot of the expected record. With three variants the fourth stays zero, and so
    // does each slot that is not set, which makes the comparison cover unused fields as well as
    // used ones.
    auto set = [&](int n, const QString &text, const QStringList &variants, int right) {
        expected.vopros(n).Vopros.assign(text);
        for (int k = 1; k <= variants.size(); ++k)
            expected.vopros(n).variant(k).assign(variants.at(k - 1));
        expected.vopros(n).PravOtvet = right;
    };
    set(1, QStringLiteral("Столица России?"), {"Казань", "Москва", "Омск"}, 2);
    set(2, QStringLiteral("Самая длинная: река\nЕвропы?"), {"Волга", "Дунай", "Днепр", "Урал"}, 1);
    set(3, QStringLiteral("Сколько материков?"), {"5", "6", "7", "6, если считать Евразию одним"}, 4);
    QCOMPARE(bytesOf(e.model.Test), bytesOf(expected));

    // Past the last question read there is a blank question, not the old test's.
    e.next(3);
    QCOMPARE(e.model.Tek, 4);
    QCOMPARE(e.view.boxes(), (QStringList{"", "", "", "", ""}));
    // Stepping back from the blank question must bring question 3 up again. It is the fourth
    // question of the file, since the refused one leaves no gap in the numbering.
    e.model.ButtonPredClick();
    QCOMPARE(e.view.boxes(),
             (QStringList{"Сколько материков?", "5", "6", "7", "6, если считать Евразию одним"}));
    QCOMPARE(e.view.radio, 4);
}

void TestEditorQuestionFiles::importedTestIsUnsavedWork()
{
    Editor e;
    QVERIFY(!e.model.isChanged());
    import(e, QStringLiteral("g.gift"), ThreeQuestions, 1);
    MessageBox::takeShown();
    QVERIFY(e.model.isChanged());

    // Closing asks; Yes saves, which wants the minutes first.
    MessageBox::setNextAnswer(MessageBox::Answer::Yes);
    // Closing with Yes runs the ordinary save. That stops at the header check because the import
    // left the minutes empty, and a save that did not happen has to keep the window open, or the
    // imported questions would be lost.
    e.model.N5Click();
    QVERIFY(!e.view.closed);
    QCOMPARE(MessageBox::takeShownTexts(),
             (QStringList{SaveQuestion, "Введите кол-во минут на 1 вопрос !"}));

    e.view.kolMin = QStringLiteral("15");
    // No filter number is passed; the .tst extension is enough to make this a test file.
    FileDialog::setNextFileName(e.testPath("География.tst"));
    QVERIFY(e.model.N1Click());
    QVERIFY(!e.model.isChanged());
    TTest saved = zeroRecord<TTest>();
    readTest(e.testPath("География.tst"), saved);
    QCOMPARE(int(saved.VsegoVopros), 3);
    QCOMPARE(int(saved.Kol), 3);
    QCOMPARE(int(saved.KolMin), 15);
    QCOMPARE(saved.NameTest.text(), QStringLiteral("География"));
    // The file has a 36-byte header and 80 slots of 1284 bytes. Three questions end at 36 + 3 *
    // 1284 = 3888, and the remaining 77 slots, 98868 bytes, must be zero so that nothing from
    // memory or an earlier test gets into the file.
    QCOMPARE(bytesOf(saved).mid(36 + 3 * 1284), QByteArray((80 - 3) * 1284, '\0'));

    // Drops the message of the successful save, so that the last check proves closing itself asked
    // nothing.
    MessageBox::takeShown();
    e.model.N5Click();
    QVERIFY(e.view.closed);
    QVERIFY(MessageBox::takeShown().isEmpty());
}

void TestEditorQuestionFiles::importNamesTheTest_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("notes");

    // Aiken has no category in these files, so the name comes from the file name without its last
    // extension; GIFT takes it from $CATEGORY. A name that is too long or has unsupported
    // characters is still shown whole and only remarked on. The second row's name has 48
    // characters against the 30 the test file holds.
    QTest::newRow("the file's name")
        << "Дроби, 5 класс.txt" << QByteArray("Q\r\nA. a\r\nB. b\r\nANSWER: A\r\n") << "Дроби, 5 класс"
        << QStringList{};
    QTest::newRow("longer than the test holds")
        << "q.gift" << QByteArray("$CATEGORY: Контрольная работа по физике за первое полугодие\r\n\r\nQ {=a ~b}")
        << "Контрольная работа по физике за первое полугодие"
        << QStringList{"Название теста длиннее 30 знаков: в файл теста попадут только первые 30."};
    QTest::newRow("characters the test cannot hold")
        << "q.gift" << QByteArray("$CATEGORY: Числа π и e\r\n\r\nQ {=a ~b}") << "Числа π и e"
        << QStringList{"В названии теста есть знаки, которых нет в кодировке Windows-1251: «π». "
                       "Исправьте название перед сохранением."};
}

void TestEditorQuestionFiles::importNamesTheTest()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    QFETCH(QStringList, notes);

    Editor e;
    import(e, file, bytes, file.endsWith(".txt") ? 2 : 1);
    QCOMPARE(e.view.name, name);
    QCOMPARE(e.model.Vsego, 1);
    const QStringList shown = MessageBox::takeShownTexts();
    QCOMPARE(shown.size(), 1);
    // The first two lines, the count and the reminder about the minutes, are skipped; what remains
    // are the remarks on the name. An empty list therefore also proves that nothing needless was
    // reported.
    QCOMPARE(shown.first().split('\n').mid(2), notes);
}

void TestEditorQuestionFiles::importOfNothingChangesNothing()
{
    Editor e;
    e.load(busyTest(5, 4, 30));
    // The record and boxes are captured before the load, because a load that finds nothing usable
    // must leave both untouched. The sole question has five variants and is refused, so this also
    // shows that the editor is not cleared before the file has been judged.
    const QByteArray record = bytesOf(e.model.Test);
    const QStringList boxes = e.view.boxes();
    import(e, QStringLiteral("нет.txt"), "Q\r\nA. a\r\nB. b\r\nC. c\r\nD. d\r\nE. e\r\nANSWER: E\r\n", 2);
    QCOMPARE(MessageBox::takeShownTexts(),
             QStringList{"В файле «нет.txt» нет ни одного вопроса, который можно загрузить в тест "
                         "(формат Aiken). Тест в редакторе не изменён.\n"
                         "Строка 1 «Q»: вопрос пропущен: в нём 5 вариантов ответа, а в тесте их не "
                         "больше четырёх"});
    QCOMPARE(bytesOf(e.model.Test), record);
    QCOMPARE(e.view.boxes(), boxes);
    QCOMPARE(e.view.kolMin, QStringLiteral("30"));
    QCOMPARE(e.model.Vsego, 5);
    QVERIFY(!e.model.isChanged());
}

void TestEditorQuestionFiles::importOfAnUnreadableFile()
{
    Editor e;
    e.load(busyTest(5, 4, 30));
    const QByteArray record = bytesOf(e.model.Test);
    // The name is queued without writing a file, so the read itself fails. That is reported as an
    // error box, unlike a readable file without usable questions, and the loaded test stays
    // unchanged.
    FileDialog::setNextFileName(e.questionPath("нет.gift"), 1);
    e.model.N4Click();
    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().kind, MessageBox::Kind::Error);
    QCOMPARE(shown.first().text, QStringLiteral("Не удалось прочитать файл «нет.gift»: файл не найден."));
    QCOMPARE(bytesOf(e.model.Test), record);
    QVERIFY(!e.model.isChanged());
}

void TestEditorQuestionFiles::everyRefusalListedByLine()
{
    // Each refused question on a line of its own, then 81 good questions: the
    // editor takes 80 and lists every other with its line.
    const QStringList refused{
        "Земля круглая? {TRUE}",
        "Столица? {=Москва =москва}",
        "Пи? {#3.14:0.01}",
        "Пары {=a -> 1 =b -> 2 =c -> 3}",
        "Эссе {}",
        "Оба верны {=a =b ~c}",
        "Веса {~%50%a ~%50%b ~%-100%c}",
        "Пять {=a ~b ~c ~d ~e}",
        "Нет верного {~a ~b}",
        QString(256, QChar(u'д')) + " {=a ~b}",
        "Корень √4? {=2 ~4}",
        "Только текст",
    };
    // Matched to the refused questions by index, so an entry added to one list needs its partner
    // at the same place in the other. Just a fragment of each reason is checked.
    const QStringList reasons{"«верно или неверно»", "кратким ответом", "числовой вопрос",
                              "на соответствие", "эссе", "несколько верных", "веса в процентах",
                              "5 вариантов", "ни один вариант не отмечен",
                              "текст вопроса занимает 256 знаков", "«√»", "это не вопрос"};
    QString gift = QStringLiteral("// все отказы\r\n");
    for (const QString &q : refused)
        gift += q + "\r\n\r\n";
    // Each question carries an explanation after #, which the editor cannot keep. The report
    // mentions this once, at the first question, instead of 81 times. arg() replaces both %1
    // marks, so the title and the text get the same number.
    for (int n = 1; n <= 81; ++n)
        gift += QStringLiteral("::%1:: Вопрос %1 {=верно#пояснение ~неверно}\r\n\r\n").arg(n);

    Editor e;
    import(e, QStringLiteral("все.gift"), gift.toUtf8(), 1);
    QCOMPARE(e.model.Vsego, 80);
    QCOMPARE(e.view.kol, QStringLiteral("80"));
    // The questions are taken in file order up to the limit, so the last slot holds question 80
    // and number 81 is the one left out.
    QCOMPARE(e.model.Test.vopros(80).Vopros.text(), QStringLiteral("Вопрос 80"));

    const QStringList lines = MessageBox::takeShownTexts().first().split('\n');
    // The description is no question left out.
    QCOMPARE(lines.first(), QStringLiteral("Из файла «все.gift» (формат GIFT) загружено вопросов: 80, "
                                           "пропущено: 12, описаний без вопроса: 1."));
    // Two opening lines, twelve refusals, one remark on explanations and one on question 81 make
    // 16. The count of 12 skipped in the first line is made up differently: eleven refused
    // questions plus question 81, while the plain text counts as a description.
    QCOMPARE(lines.size(), 2 + refused.size() + 2);
    for (int i = 0; i < refused.size(); ++i) {
        const QString line = lines.at(2 + i);
        // Only the first word is compared, cut to 40 characters. This matters for the question of
        // 256 letters without a space, whose text would otherwise be demanded in full from the
        // message.
        const QString words = refused.at(i).section(' ', 0, 0).left(40);
        QVERIFY2(line.startsWith(QStringLiteral("Строка %1 «%2").arg(2 + 2 * i).arg(words)) && line.contains(reasons.at(i)),
                 qPrintable(line));
    }
    const int first = 2 + 2 * int(refused.size()); // the first good question's line
    QCOMPARE(lines.at(2 + refused.size()),
             QStringLiteral("Строка %1 «Вопрос 1»: пояснения к ответам (после знака #) пропущены: в тесте для "
                            "них нет места (это относится и к следующим вопросам)")
                 .arg(first));
    QCOMPARE(lines.last(), QStringLiteral("Строка %1 «Вопрос 81»: вопрос пропущен: в тесте может быть не больше "
                                          "80 вопросов")
                               .arg(first + 2 * 80));
}

void TestEditorQuestionFiles::exportLeavesTheEditorAsItWas_data()
{
    QTest::addColumn<bool>("changed");
    QTest::newRow("a test just loaded") << false;
    QTest::newRow("a changed test") << true;
}

void TestEditorQuestionFiles::exportLeavesTheEditorAsItWas()
{
    QFETCH(bool, changed);

    Editor e;
    TTest t = busyTest(3, 2, 25);
    e.load(t);
    if (changed)
        e.view.type(Q, QStringLiteral("Новый текст"));
    // The header differs from the record's until a save fills it.
    setHeader(e, QStringLiteral("40"), QStringLiteral("Новое имя"), QStringLiteral("3"));
    // Captured after the header boxes were set, so the comparison shows that the export itself
    // neither copies them into the record nor touches the changed flag. The flag is compared with
    // its earlier value, not with a constant, since both data rows pass through here.
    const QByteArray record = bytesOf(e.model.Test);
    const bool changedBefore = e.model.isChanged();

    FileDialog::setNextFileName(e.questionPath("out.gift"), 1);
    QVERIFY(!e.model.N1Click());
    QCOMPARE(bytesOf(e.model.Test), record);
    QCOMPARE(e.model.isChanged(), changedBefore);
    QCOMPARE(e.model.Tek, 1);
    QCOMPARE(e.model.Vsego, 3);
    QCOMPARE(MessageBox::takeShownTexts(),
             QStringList{"В файл «out.gift» записано вопросов в формате GIFT: 3 из 3."});

    const QByteArray gift = fileBytes(e.questionPath("out.gift"));
    // The category comes from the name box, not from the record, and the question text is the one
    // last typed. A line break inside a variant is written as the two characters \n, so that one
    // variant stays on one line of the file.
    QVERIFY(gift.startsWith(QStringLiteral("$CATEGORY: Новое имя\r\n\r\n::Вопрос 1::%1 {\r\n~в1\\nстрока\r\n=в2\\nстрока\r\n")
                                .arg(changed ? "Новый текст" : "Вопрос 1")
                                .toUtf8()));
    // The preceding line break is part of the pattern so that only headings at the start of a line
    // are counted, one for each question.
    QCOMPARE(gift.count("\r\n::Вопрос "), 3);
}

void TestEditorQuestionFiles::exportChecksTheHeaderLikeASave()
{
    // The format is known only once the dialog has closed, and a test file's
    // save checks the header before it: so does every save.
    Editor e;
    import(e, QStringLiteral("g.gift"), ThreeQuestions, 1);
    MessageBox::takeShown();
    FileDialog::takeRequests();
    // The first click stops at the header check and opens no dialog, so this queued name stays
    // unused and serves the second click below. Queuing it again there would leave a spare name
    // behind.
    FileDialog::setNextFileName(e.questionPath("out.txt"), 2);
    QVERIFY(!e.model.N1Click());
    QCOMPARE(MessageBox::takeShownTexts(), QStringList{"Введите кол-во минут на 1 вопрос !"});
    QVERIFY(FileDialog::takeRequests().isEmpty());

    // Zero minutes pass the header check; an empty box does not.
    e.view.kolMin = QStringLiteral("0");
    QVERIFY(!e.model.N1Click());
    QCOMPARE(MessageBox::takeShownTexts(),
             QStringList{"В файл «out.txt» записано вопросов в формате Aiken: 3 из 3.\n"
                         "Вопрос 2: текст из нескольких строк записан одной строкой"});
    QVERIFY(e.model.isChanged()); // still in no test file
}

void TestEditorQuestionFiles::exportListsWhatChanged()
{
    Editor e;
    TTest t = zeroRecord<TTest>();
    t.VsegoVopros = 3;
    // Each question brings out one remark: a line break that Aiken cannot hold, a picture name in
    // place of a text, and a right answer that points at an empty variant. Question 2 also leaves
    // variants 2 and 3 empty, to check that the letters are given without gaps.
    t.vopros(1).Vopros.assign(QStringLiteral("Две\nстроки"));
    t.vopros(1).Variant1.assign(QStringLiteral("a"));
    t.vopros(1).Variant2.assign(QStringLiteral("b"));
    t.vopros(1).PravOtvet = 1;
    t.vopros(2).Vopros.assign(QStringLiteral("кот.jpg"));
    t.vopros(2).Variant1.assign(QStringLiteral("Кот"));
    t.vopros(2).Variant4.assign(QStringLiteral("Пёс"));
    t.vopros(2).PravOtvet = 4;
    t.vopros(3).Vopros.assign(QStringLiteral("Без верного"));
    t.vopros(3).Variant1.assign(QStringLiteral("a"));
    t.vopros(3).PravOtvet = 2;
    e.load(t);
    setHeader(e, QStringLiteral("5"), QStringLiteral("Тест"), QStringLiteral("1"));

    FileDialog::setNextFileName(e.questionPath("out"), 2);
    QVERIFY(!e.model.N1Click());
    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().caption, QStringLiteral("Запись вопросов"));
    QCOMPARE(shown.first().text.split('\n'),
             (QStringList{"В файл «out.txt» записано вопросов в формате Aiken: 2 из 3.",
                          "Вопрос 1: текст из нескольких строк записан одной строкой",
                          "Вопрос 2: вопрос с рисунком: записано имя файла «кот.jpg», сам рисунок "
                          "скопируйте вручную",
                          "Вопрос 3: вопрос пропущен: верный вариант не выбран или пуст"}));
    // Variant 4 is the second filled one, so it becomes B and the answer follows it: ANSWER: B,
    // not D. The skipped question 3 leaves no trace, and each written question ends with a blank
    // line.
    QCOMPARE(fileBytes(e.questionPath("out.txt")),
             QByteArray("Две строки\r\nA. a\r\nB. b\r\nANSWER: A\r\n\r\n"
                        "кот.jpg\r\nA. Кот\r\nB. Пёс\r\nANSWER: B\r\n\r\n"));
}

void TestEditorQuestionFiles::exportFailureIsReported()
{
    Editor e;
    e.load(busyTest(3, 2, 25));
    const QByteArray record = bytesOf(e.model.Test);
    // The folder does not exist and must not be created by the export. The failure is an error
    // box, and the record has to come through it unchanged.
    FileDialog::setNextFileName(e.dir.path() + "/Нет такой папки/out.gift", 1);
    QVERIFY(!e.model.N1Click());
    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().kind, MessageBox::Kind::Error);
    QCOMPARE(shown.first().text, QStringLiteral("Не удалось записать файл «out.gift»: нет такой "
                                                "папки или неверное имя файла."));
    QCOMPARE(bytesOf(e.model.Test), record);
}

void TestEditorQuestionFiles::yesToSaveAndAnExportKeepsTheWindowOpen()
{
    // Asked whether to save, the teacher chose GIFT: the test is in no test
    // file, so the window stays and the question comes again.
    Editor e;
    e.load(busyTest(3, 2, 25));
    e.view.type(Q, QStringLiteral("Изменён"));
    MessageBox::setNextAnswer(MessageBox::Answer::Yes);
    FileDialog::setNextFileName(e.questionPath("out.gift"), 1);
    // One click runs the whole chain: the save question, the queued Yes, the save dialog, the GIFT
    // export. As the save reports false after an export, the close is called off although a file
    // was written.
    e.model.N5Click();
    QVERIFY(!e.view.closed);
    QVERIFY(QFileInfo::exists(e.questionPath("out.gift")));
    QCOMPARE(shownTexts(MessageBox::takeShown()),
             (QStringList{SaveQuestion, "В файл «out.gift» записано вопросов в формате GIFT: 3 из 3."}));
    QVERIFY(e.model.isChanged());
    e.model.N5Click();
    QCOMPARE(MessageBox::takeShownTexts(), QStringList{SaveQuestion});
}

void TestEditorQuestionFiles::replacingAFileThatLostQuestionsAsks_data()
{
    QTest::addColumn<QString>("saveAs"); // "link.txt" is a symbolic link to the file loaded
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("reply"); // Yes, No, or the key Enter or Escape
    QTest::addColumn<bool>("asked");

    // Enter, pressed by reflex, keeps the file whole.
    QTest::newRow("GIFT onto it, Enter") << "bank.txt" << 1 << "Enter" << true;
    QTest::newRow("GIFT onto it, Escape") << "bank.txt" << 1 << "Escape" << true;
    QTest::newRow("GIFT onto it, No") << "bank.txt" << 1 << "No" << true;
    QTest::newRow("GIFT onto it, Yes") << "bank.txt" << 1 << "Yes" << true;
    QTest::newRow("Aiken through a symbolic link, Enter") << "link.txt" << 2 << "Enter" << true;
    // The question does not depend on the format being written: a test file would destroy the
    // skipped questions just as an export would.
    QTest::newRow("a test file onto it, Enter") << "bank.txt" << 0 << "Enter" << true;
    QTest::newRow("another file") << "other.gift" << 1 << "Enter" << false;
}

void TestEditorQuestionFiles::replacingAFileThatLostQuestionsAsks()
{
    QFETCH(QString, saveAs);
    QFETCH(int, filter);
    QFETCH(QString, reply);
    QFETCH(bool, asked);
    const bool yes = reply == "Yes";

    // The file held four questions, the editor took three.
    Editor e;
    import(e, QStringLiteral("bank.txt"), ThreeQuestions, 1);
    // The link is made after the load, so the editor knows the file as bank.txt alone and has to
    // find out at the save that link.txt leads to it. Comparing names would miss this. The
    // question then names the file as chosen, link.txt.
    QVERIFY(QFile::link(e.questionPath("bank.txt"), e.questionPath("link.txt")));
    MessageBox::takeShown();
    e.view.kolMin = QStringLiteral("5");

    // A key press leaves it to the box which answer it gives, so these rows test the default
    // button and the escape button. The other rows queue the answer directly.
    if (reply == "Enter" || reply == "Escape")
        MessageBox::setNextKey(reply == "Enter" ? MessageBox::Key::Enter : MessageBox::Key::Escape);
    else
        MessageBox::setNextAnswer(yes ? MessageBox::Answer::Yes : MessageBox::Answer::No);
    FileDialog::setNextFileName(e.questionPath(saveAs), filter);
    e.model.N1Click();
    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    QVERIFY(!shown.isEmpty());
    QCOMPARE(shown.first().kind == MessageBox::Kind::YesNo, asked);
    if (asked) {
        QCOMPARE(shown.first().caption, QStringLiteral("Замена файла вопросов"));
        QCOMPARE(shown.first().onEnter, MessageBox::Answer::No);
        QCOMPARE(shown.first().text,
                 QStringLiteral("Из файла «%1» при загрузке пропущено: 1 вопрос. Если записать тест "
                                "на место этого файла, в нём останутся только вопросы теста, а "
                                "пропущенные будут потеряны.\nЗаменить файл?")
                     .arg(saveAs));
    }
    const bool replaced = !asked || yes;
    // Asked and refused gives one box, the question alone. Asked and agreed gives two, the
    // question and the report. Not asked gives one, the report.
    QCOMPARE(shown.size(), (asked ? 1 : 0) + (replaced ? 1 : 0)); // the file written is told
    // The comparison is by content: the loaded file must be byte for byte the same unless Yes was
    // given, including the rows that write through the link or to another file.
    QCOMPARE(fileBytes(e.questionPath("bank.txt")) == ThreeQuestions, !yes);
    if (yes) {
        // Let go once, the file is asked about no more.
        FileDialog::setNextFileName(e.questionPath(saveAs), filter);
        e.model.N1Click();
        QCOMPARE(MessageBox::takeShown().first().kind, MessageBox::Kind::Message);
    }
}

void TestEditorQuestionFiles::aFileNothingWasTakenFromIsAskedAbout()
{
    // The load took nothing and changed nothing, yet a save onto the file
    // would lose both its questions.
    Editor e;
    const QByteArray bank = "Q {T}\r\n\r\nR {F}\r\n";
    import(e, QStringLiteral("bank.gift"), bank, 1);
    QCOMPARE(MessageBox::takeShown().size(), 1);
    e.fill();
    // With the second variant the typed question can be written as GIFT, so the save has something
    // to put in the file and the question about replacing it really matters.
    e.view.type(2, QStringLiteral("неверный"));
    setHeader(e, QStringLiteral("5"), QStringLiteral("Тест"), QStringLiteral("1"));

    FileDialog::setNextFileName(e.questionPath("bank.gift"), 1);
    QVERIFY(!e.model.N1Click());
    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().kind, MessageBox::Kind::YesNo);
    // The count takes its Russian form from the number: «2 вопроса» here, «1 вопрос» for the file
    // that lost one.
    QVERIFY2(shown.first().text.contains(QStringLiteral("пропущено: 2 вопроса.")), qPrintable(shown.first().text));
    QCOMPARE(fileBytes(e.questionPath("bank.gift")), bank);

    // Loaded again after it was mended, it has nothing to lose.
    MessageBox::setNextAnswer(MessageBox::Answer::No); // the typed test is not kept
    import(e, QStringLiteral("bank.gift"), "Q {=a ~b}\r\n", 1);
    MessageBox::takeShown();
    e.view.kolMin = QStringLiteral("5");
    FileDialog::setNextFileName(e.questionPath("bank.gift"), 1);
    e.model.N1Click();
    // Now that the new load skipped nothing, the earlier loss must be forgotten for this path: the
    // first box is the report of the write, not a question.
    QCOMPARE(MessageBox::takeShown().first().kind, MessageBox::Kind::Message);
}

void TestEditorQuestionFiles::nothingGiftHoldsWritesNoFile()
{
    // One question of one variant: GIFT would make it a short-answer question.
    Editor e;
    e.fill();
    setHeader(e, QStringLiteral("5"), QStringLiteral("Тест"), QStringLiteral("1"));
    FileDialog::setNextFileName(e.questionPath("out.gift"), 1);
    QVERIFY(!e.model.N1Click());
    QCOMPARE(MessageBox::takeShownTexts(),
             QStringList{"В тесте нет ни одного вопроса, который можно записать в формате GIFT. "
                         "Файл «out.gift» не записан.\n"
                         "Вопрос 1: вопрос пропущен: у него один вариант ответа, а в формате GIFT "
                         "такой вопрос стал бы вопросом с кратким ответом"});
    // The refusal must come before the file is opened for writing, or an empty out.gift would
    // remain.
    QVERIFY(!QFileInfo::exists(e.questionPath("out.gift")));
}

void TestEditorQuestionFiles::questionFilesAreOfferedOutsideTests()
{
    // The program folder holds Tests; the home folder must be neither.
    Editor e;
    // Canonical paths have links resolved, so a folder that reaches Tests by another route is
    // still recognised as Tests.
    const QString tests = QFileInfo(e.dir.path() + "/Tests").canonicalFilePath();
    e.fill();
    setHeader(e, QStringLiteral("5"), QStringLiteral("Тест"), QStringLiteral("1"));
    QVERIFY(!e.model.N1Click()); // cancelled
    const QList<FileDialog::Request> requests = FileDialog::takeRequests();
    QCOMPARE(requests.size(), 1);
    // Entry 0 is left out, since test files do belong in Tests.
    for (int entry : {1, 2}) {
        const QString folder = QFileInfo(requests.first().filters.at(entry).folder).canonicalFilePath();
        // canonicalFilePath() returns an empty string for a path that does not exist, and an empty
        // string would pass the next check unnoticed.
        QVERIFY2(!folder.isEmpty(), qPrintable(requests.first().filters.at(entry).folder));
        // The slash keeps a neighbour such as "Tests2" from counting as inside Tests, while
        // "Tests/9 класс" does count.
        QVERIFY2(folder != tests && !folder.startsWith(tests + '/'), qPrintable(folder));
    }
}

void TestEditorQuestionFiles::exportIntoTestsIsRefused_data()
{
    QTest::addColumn<QString>("chosen"); // below the program folder
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("named"); // the file the message names

    // The refusal goes by where the file would really land, not by the path as written: directly
    // in Tests, deeper below it, through a linked folder or through a linked file. The message
    // names the final file, so "Tests/out" under Aiken is reported as out.txt.
    QTest::newRow("GIFT in Tests") << "Tests/out.gift" << 1 << "out.gift";
    QTest::newRow("Aiken in Tests, no extension typed") << "Tests/out" << 2 << "out.txt";
    QTest::newRow(".gift under the test entry") << "Tests/out.gift" << 0 << "out.gift";
    QTest::newRow("a folder beneath Tests") << "Tests/9 класс/out.gift" << 1 << "out.gift";
    QTest::newRow("a folder linked to Tests") << "Ссылка/out.gift" << 1 << "out.gift";
    QTest::newRow("a file linked into Tests") << "Вопросы/link.gift" << 1 << "link.gift";
}

void TestEditorQuestionFiles::exportIntoTestsIsRefused()
{
    QFETCH(QString, chosen);
    QFETCH(int, filter);
    QFETCH(QString, named);

    Editor e;
    QVERIFY(QDir(e.dir.path()).mkpath(QStringLiteral("Tests/9 класс")));
    QVERIFY(QFile::link(e.dir.path() + "/Tests", e.dir.path() + "/Ссылка"));
    // The target linked.gift is not created, so the link points at nothing yet. Writing through it
    // would create the file inside Tests, so the check has to follow a link even when its target
    // is absent.
    QVERIFY(QFile::link(e.testPath("linked.gift"), e.questionPath("link.gift")));
    e.load(busyTest(3, 2, 25));
    MessageBox::takeShown();
    const QByteArray record = bytesOf(e.model.Test);
    const bool changed = e.model.isChanged();

    FileDialog::setNextFileName(e.dir.path() + '/' + chosen, filter);
    QVERIFY(!e.model.N1Click());
    QCOMPARE(MessageBox::takeShownTexts(),
             QStringList{QStringLiteral("Файл вопросов «%1» не записан: в папке Tests должны лежать "
                                        "только тесты, а файл вопросов там увидели бы ученики "
                                        "вместе с верными ответами. Сохраните его в другую папку, "
                                        "например в домашнюю.")
                             .arg(named)});
    // Hidden files are listed too, so a temporary file left behind by a refused write would be
    // noticed. The one file allowed is the test that the fixture loaded.
    QCOMPARE(QDir(e.dir.path() + "/Tests").entryList(QDir::Files | QDir::Hidden),
             QStringList{"fixture.tst"});
    QVERIFY(QDir(e.dir.path() + "/Tests/9 класс").isEmpty());
    QCOMPARE(bytesOf(e.model.Test), record);
    QCOMPARE(e.model.isChanged(), changed);

    // The same file outside Tests is written.
    FileDialog::setNextFileName(e.questionPath(QStringLiteral("out.gift")), 1);
    QVERIFY(!e.model.N1Click());
    QCOMPARE(MessageBox::takeShownTexts(),
             QStringList{"В файл «out.gift» записано вопросов в формате GIFT: 3 из 3."});
    QVERIFY(QFileInfo::exists(e.questionPath(QStringLiteral("out.gift"))));
}

// Runs without a windowing system: the dialogs and message boxes used here answer from queues. The
// .moc file is included after the class because Q_OBJECT stands in a .cpp file, and the generated
// code needs the full declaration above it.
QTEST_GUILESS_MAIN(TestEditorQuestionFiles)
#include "tst_editorquestionfiles.moc"
