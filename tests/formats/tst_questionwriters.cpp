// Tests written as GIFT and Aiken: the exact text, what is left out or
// changed with a note, and the round trip back through the readers.

#include "FileBytes.h"
#include "QuestionFiles.h"
#include "QuestionText.h"
#include "RecordFile.h"
#include "RecordFit.h"

#include <QTemporaryDir>
#include <QTest>

// Fills a test record in memory, turns it into a QuestionSet with questionsOfTest and writes that
// with writeQuestionFile as GIFT or Aiken. Some tests compare the file byte for byte; others read
// it back with readQuestionFile and compare the questions, in places also putting them into a
// fresh record to compare its bytes. The writer works on the set it is given: it adds notes and
// takes out questions it cannot write, so the set has to be examined after the call. Origins
// differ between the two sides, question numbers before writing and line numbers after reading,
// and are evened out before comparing.
Q_DECLARE_METATYPE(QuestionFormat)

namespace {

// Question n of the record with its text, variants 1..4 and right answer.
void setQuestion(TTest &t, int n, const QString &text, const QStringList &variants, int right)
{
    TVopros &q = t.vopros(n);
    q.Vopros.assign(text);
    // value() gives an empty string past the end of the list, so a short list also clears the
    // remaining variants of the question.
    for (int k = 1; k <= VariantCount; ++k)
        q.variant(k).assign(variants.value(k - 1));
    // Stored as given, counted from 1 and without a check, so a row can also set a right answer
    // that points to an empty variant or to none at all.
    q.PravOtvet = right;
}

// The origin is a question number in a set made from a record and a line number in a set read from
// a file, so equal questions would differ by it alone. The list is taken by value, and the
// caller's questions keep their origins.
QList<Question> withoutOrigins(QList<Question> questions)
{
    for (Question &q : questions)
        q.origin = 0;
    return questions;
}

} // namespace

class TestQuestionWriters : public QObject {
    Q_OBJECT
private slots:
    void init();
    void questionsOfTest_data();
    void questionsOfTest();
    void giftText();
    void aikenText();
    void demoRoundTrip_data();
    void demoRoundTrip();
    void roundTripMovesEmptyVariantsUp_data();
    void roundTripMovesEmptyVariantsUp();
    void awkwardTextsComeBackOrAreListed_data();
    void awkwardTextsComeBackOrAreListed();
    void everyAwkwardTextInOneTest_data();
    void everyAwkwardTextInOneTest();

private:
    QTemporaryDir m_dir;
};

void TestQuestionWriters::init()
{
    QVERIFY(m_dir.isValid());
}

void TestQuestionWriters::questionsOfTest_data()
{
    QTest::addColumn<QStringList>("variants"); // of question 2
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("right");
    // One column serves both outcomes: the characters "-:" occur only in the note about a question
    // left out, and the test chooses its checks by them.
    QTest::addColumn<QString>("expected"); // question 2 described, or its note

    QTest::newRow("complete") << QStringList{"a", "b", "c", "d"} << "Q" << 3 << "2: Q {~a ~b =c ~d}";
    // The empty variants at 1 and 3 go, the others move up, and the right answer goes with its
    // text from place 4 to place 2.
    QTest::newRow("empty variants drop, the right one follows")
        << QStringList{"", "b", "", "d"} << "Q" << 4 << "2: Q {~b =d}";
    QTest::newRow("a blank variant is empty") << QStringList{"a", "  ", "c"} << "Q" << 3 << "2: Q {~a =c}";
    QTest::newRow("no text") << QStringList{"a", "b"} << "" << 1 << "2-: нет текста вопроса";
    // The right answer is 1 and points to nothing here as well, but the reason has to be the
    // missing variants, not the choice among them.
    QTest::newRow("no variant") << QStringList{} << "Q" << 1 << "2-: нет ни одного варианта";
    QTest::newRow("right one empty") << QStringList{"a", "", "c"} << "Q" << 2 << "2-: верный вариант не выбран";
    QTest::newRow("right one outside 1..4") << QStringList{"a", "b"} << "Q" << 7 << "2-: верный вариант не выбран";
}

void TestQuestionWriters::questionsOfTest()
{
    QFETCH(QStringList, variants);
    QFETCH(QString, text);
    QFETCH(int, right);
    QFETCH(QString, expected);

    TTest t = zeroRecord<TTest>();
    t.NameTest.assign(QStringLiteral("Физика"));
    setQuestion(t, 1, QStringLiteral("Первый"), {QStringLiteral("x"), QStringLiteral("y")}, 2);
    setQuestion(t, 2, text, variants, right);
    // The record holds a third valid question, but the count passed below is 2. If the count were
    // ignored, the sizes checked at the end would be one too large.
    setQuestion(t, 3, QStringLiteral("За счётом"), {QStringLiteral("z")}, 1);

    const QuestionSet set = ::questionsOfTest(t, 2);
    QCOMPARE(set.name, QStringLiteral("Физика"));
    QCOMPARE(set.origin, Origin::Question);
    QCOMPARE(set.questions.first().text, QStringLiteral("Первый"));
    // Question 1 is valid in every row, so a refusal of question 2 leaves a set of one and a
    // single note, while an accepted one gives a set of two and no notes.
    if (expected.contains(QLatin1String("-:"))) {
        QCOMPARE(set.questions.size(), 1);
        COMPARE_NOTES(set.notes, QStringList{expected});
    } else {
        QCOMPARE(set.questions.size(), 2);
        QCOMPARE(described(set.questions.at(1)), expected);
        QVERIFY(set.notes.isEmpty());
    }
}

void TestQuestionWriters::giftText()
{
    // The first text has the characters that GIFT reads as syntax, together with a line break and
    // a backslash. Each must be written with a backslash before it, and the break as a backslash
    // and n, for the text to stay on one line and come back unchanged.
    TTest t = zeroRecord<TTest>();
    setQuestion(t, 1, QStringLiteral("Сколько {x} = 2:\nвторая строка? #1 ~ \\"),
                {QStringLiteral("a=b"), QStringLiteral("c~d"), QStringLiteral("e#f")}, 2);
    // A lone variant marked with = is a short-answer question in GIFT, so this one is left out
    // with a note and not written with another meaning.
    setQuestion(t, 2, QStringLiteral("Один вариант"), {QStringLiteral("единственный")}, 1);
    setQuestion(t, 3, QStringLiteral("figura.jpg"), {QStringLiteral(""), QStringLiteral("Круг"),
                                                      QStringLiteral("Квадрат")}, 3);
    // A marker in brackets at the start of a GIFT text sets its format. The writer puts its own
    // [plain] in front, so the marker that follows is read as ordinary text, even where it is
    // [plain] itself.
    setQuestion(t, 4, QStringLiteral("[html] не разметка"), {QStringLiteral("[plain]x"), QStringLiteral("y")}, 1);
    QuestionSet set = ::questionsOfTest(t, 4);
    // A slash separates levels of a category, so one inside the name is written doubled and
    // becomes single again on reading.
    set.name = QStringLiteral("7/8 класс");

    const QString path = m_dir.filePath("t.gift");
    writeQuestionFile(path, QuestionFormat::Gift, set);
    // Line ends are CR LF, and an empty line closes each question. The titles keep the numbers of
    // the record, so after question 2 is left out the next one is still called 3. Its empty first
    // variant is gone, and the right answer is written second.
    const QByteArray expected = "$CATEGORY: 7//8 класс\r\n"
                                "\r\n"
                                "::Вопрос 1::Сколько \\{x\\} \\= 2\\:\\nвторая строка? \\#1 \\~ \\\\ {\r\n"
                                "~a\\=b\r\n"
                                "=c\\~d\r\n"
                                "~e\\#f\r\n"
                                "}\r\n"
                                "\r\n"
                                "::Вопрос 3::figura.jpg {\r\n"
                                "~Круг\r\n"
                                "=Квадрат\r\n"
                                "}\r\n"
                                "\r\n"
                                "::Вопрос 4::[plain][html] не разметка {\r\n"
                                "=[plain][plain]x\r\n"
                                "~y\r\n"
                                "}\r\n"
                                "\r\n";
    QCOMPARE(fileBytes(path), expected);
    COMPARE_NOTES(set.notes, (QStringList{"2-: стал бы вопросом с кратким ответом",
                                          "3: вопрос с рисунком: записано имя файла «figura.jpg»"}));
    QCOMPARE(set.noteTexts().last(), QStringLiteral("Вопрос 3: вопрос с рисунком: записано имя файла "
                                                    "«figura.jpg», сам рисунок скопируйте вручную"));

    // Read back, every text is as it was.
    const QuestionSet back = readQuestionFile(path, QuestionFormat::Gift);
    QCOMPARE(back.name, QStringLiteral("7/8 класс"));
    // The set after writing no longer has question 2, or the sizes would differ. The other texts
    // in it are still those of the record, without the escapes of the file.
    QCOMPARE(withoutOrigins(back.questions), withoutOrigins(set.questions));
    QVERIFY(back.notes.isEmpty());
}

void TestQuestionWriters::aikenText()
{
    TTest t = zeroRecord<TTest>();
    // Aiken gives a question's text one line, so the lines are trimmed, the empty one is dropped
    // and the rest are joined with single spaces. The second variant is empty, so the last one
    // moves from D to C, and the ANSWER line has to follow it.
    setQuestion(t, 1, QStringLiteral("Первая строка\n  вторая строка  \n\nтретья"),
                {QStringLiteral("a"), QStringLiteral(""), QStringLiteral("c\nc2"), QStringLiteral("d")}, 4);
    setQuestion(t, 2, QStringLiteral("chasy.jpg"), {QStringLiteral("4:40"), QStringLiteral("8:20")}, 1);
    setQuestion(t, 3, QStringLiteral("Один вариант"), {QStringLiteral("единственный")}, 1);
    QuestionSet set = ::questionsOfTest(t, 3);

    const QString path = m_dir.filePath("t.txt");
    writeQuestionFile(path, QuestionFormat::Aiken, set);
    const QByteArray expected = "Первая строка вторая строка третья\r\n"
                                "A. a\r\n"
                                "B. c c2\r\n"
                                "C. d\r\n"
                                "ANSWER: C\r\n"
                                "\r\n"
                                "chasy.jpg\r\n"
                                "A. 4:40\r\n"
                                "B. 8:20\r\n"
                                "ANSWER: A\r\n"
                                "\r\n";
    QCOMPARE(fileBytes(path), expected);
    // A question of one variant is none in Aiken: the platforms refuse it.
    COMPARE_NOTES(set.notes, (QStringList{"1: записан одной строкой", "2: скопируйте вручную",
                                          "3-: у него один вариант ответа"}));

    const QuestionSet back = readQuestionFile(path, QuestionFormat::Aiken);
    // The expectation is spelled out because the joined lines cannot be split again: the first
    // question comes back different from the record, as its note says.
    QCOMPARE(described(withoutOrigins(back.questions)),
             (QStringList{"0: Первая строка вторая строка третья {~a ~c c2 =d}",
                          "0: chasy.jpg {=4:40 ~8:20}"}));
}

void TestQuestionWriters::demoRoundTrip_data()
{
    QTest::addColumn<QuestionFormat>("format");
    QTest::addColumn<QString>("file");
    QTest::newRow("GIFT") << QuestionFormat::Gift << "demo.gift";
    QTest::newRow("Aiken") << QuestionFormat::Aiken << "demo.txt";
}

void TestQuestionWriters::demoRoundTrip()
{
    QFETCH(QuestionFormat, format);
    QFETCH(QString, file);

    TTest demo = zeroRecord<TTest>();
    // The folder is a string literal supplied by the build and joined to the path at compile time.
    // The demo test is only read; everything is written to the temporary folder.
    readTest(QStringLiteral(LAB_PROGRAM_DIR "/Tests/Demo.tst"), demo);
    QuestionSet set = ::questionsOfTest(demo, demo.VsegoVopros);
    // Checked before writing, so that a question dropped while the set is made from the record is
    // not blamed on the file format.
    QCOMPARE(set.questions.size(), int(demo.VsegoVopros));
    writeQuestionFile(m_dir.filePath(file), format, set);
    // Only questions left out are counted. Other notes are allowed at this point, whereas the
    // reader below may give none.
    QCOMPARE(set.leftOutCount(), 0);

    const QuestionSet back = readQuestionFile(m_dir.filePath(file), format);
    QVERIFY2(back.notes.isEmpty(), qPrintable(back.noteTexts().join('\n')));
    QCOMPARE(withoutOrigins(back.questions), withoutOrigins(set.questions));

    // Put into a fresh record, the questions are the demo's to the byte.
    TTest again = zeroRecord<TTest>();
    putIntoTest(again, back.questions);
    QCOMPARE(int(again.VsegoVopros), int(demo.VsegoVopros));
    // This is stricter than comparing the questions: the bytes of the whole array count, including
    // what lies behind the end of a text or in unused places.
    QCOMPARE(bytesOf(again.Voprosy), bytesOf(demo.Voprosy));
}

void TestQuestionWriters::roundTripMovesEmptyVariantsUp_data()
{
    QTest::addColumn<QuestionFormat>("format");
    QTest::newRow("GIFT") << QuestionFormat::Gift;
    QTest::newRow("Aiken") << QuestionFormat::Aiken;
}

void TestQuestionWriters::roundTripMovesEmptyVariantsUp()
{
    QFETCH(QuestionFormat, format);

    TTest t = zeroRecord<TTest>();
    // The variants kept look like an answer line and a variant line of Aiken, and the text has the
    // special characters of GIFT. The right answer moves from 4 to 2. Closing up the gaps gives no
    // note, because no text is lost.
    setQuestion(t, 1, QStringLiteral("Знаки {}~=#:\\ и «кавычки»"),
                {QStringLiteral(""), QStringLiteral("ANSWER: B"), QStringLiteral(""), QStringLiteral("A. b")}, 4);
    setQuestion(t, 2, QStringLiteral("A. Пушкин написал"), {QStringLiteral("x"), QStringLiteral("y")}, 1);
    QuestionSet set = ::questionsOfTest(t, 2);
    writeQuestionFile(m_dir.filePath("r"), format, set);
    QVERIFY(set.notes.isEmpty());

    const QuestionSet back = readQuestionFile(m_dir.filePath("r"), format);
    QCOMPARE(described(withoutOrigins(back.questions)),
             (QStringList{"0: Знаки {}~=#:\\ и «кавычки» {~ANSWER: B =A. b}",
                          "0: A. Пушкин написал {=x ~y}"}));
}

void TestQuestionWriters::awkwardTextsComeBackOrAreListed_data()
{
    QTest::addColumn<QuestionFormat>("format");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("variants"); // the first is the right one
    QTest::addColumn<QString>("note");         // empty when the question comes back as it was
    QTest::addColumn<QByteArray>("written");   // a part of the file

    const QStringList ab{"a", "b"};
    // Each awkward text is tried in both formats, with the format in the name of the row. The
    // expected bytes differ where only one of them needs protection.
    for (const QuestionFormat f : {QuestionFormat::Gift, QuestionFormat::Aiken}) {
        const QString name = formatName(f) + ", ";
        const bool gift = f == QuestionFormat::Gift;
        // Begins a row with its name and the format, then returns it by reference so that the
        // remaining columns can be streamed after the call.
        auto row = [&](const char *what) -> QTestData & { return QTest::newRow(qPrintable(name + what)) << f; };
        // GIFT takes a number between percent signs at the start of a variant for its weight. The
        // [plain] marker in front keeps it as text; Aiken has no weights and needs nothing.
        row("a variant beginning with a weight")
            << "Сколько воды в теле?" << QStringList{"%50% или больше", "%10%"} << ""
            << QByteArray(gift ? "=[plain]%50% или больше\r\n~[plain]%10%\r\n" : "A. %50% или больше\r\n");
        // In Aiken a no-break space is put before a first line that would otherwise be read as the
        // answer, and it is gone again after reading. The literal is in two pieces because the A
        // would be taken as another hexadecimal digit of the escape before it.
        row("a text beginning with ANSWER:")
            << "ANSWER: так начинается вопрос" << ab << ""
            << QByteArray(gift ? "::Вопрос 1::ANSWER\\: так" : "\xC2\xA0" "ANSWER: так начинается вопрос\r\n");
        row("a text beginning like a variant")
            << "A. С. Пушкин написал" << ab << ""
            << QByteArray(gift ? "::Вопрос 1::A. С." : "\xC2\xA0" "A. С. Пушкин написал\r\n");
        row("a text beginning like a variant in Cyrillic") << "В. И. Ленин родился в" << ab << ""
                                                          << QByteArray("В. И. Ленин");
        row("a text beginning with a bracketed letter") << "B)x" << ab << "" << QByteArray("B)x");
        // This text has a no-break space of its own before the letter. It must come back too, so
        // the reader has to tell it from one that was only added as protection.
        row("a text beginning with a no-break space before a letter")
            << "\u00A0A. отступ" << ab << "" << QByteArray("A. отступ");
        row("leading no-break spaces")
            << "\u00A0\u00A0Отступ" << QStringList{"\u00A0a", "b\u00A0"} << ""
            << QByteArray("\xC2\xA0\xC2\xA0" "Отступ");
        // Ordinary spaces and tabs at the ends are lost in both formats, so this needs a note,
        // unlike the no-break spaces in the row above, which survive.
        row("leading and trailing spaces")
            << "  Вопрос " << QStringList{"a", " b\t"} << "пробелы в начале и в конце текста убраны"
            << QByteArray("Вопрос");
        // Neither format can keep a lone CR: GIFT turns it into a line break and Aiken into a
        // space. The question is written all the same, with a different note for each.
        row("a carriage return alone")
            << "до\rпосле" << ab
            << (gift ? "одиночный знак возврата каретки (CR) записан как перенос строки"
                     : "записан одной строкой")
            << QByteArray(gift ? "до\\nпосле" : "до после");
        row("a text beginning with a format marker")
            << "[html]<b>не разметка</b>" << ab << "" << QByteArray("[html]<b>не разметка</b>");
        // GIFT's default format would read these as HTML.
        row("a text with a tag and a reference")
            << "Тег <b> и &amp;?" << ab << ""
            << QByteArray(gift ? "::Вопрос 1::[plain]Тег <b> и &amp;? {" : "Тег <b> и &amp;?\r\nA. a\r\n");
        // Only the variant with the tag gets the marker; the question's text and the other variant
        // are written bare.
        row("a variant with a tag")
            << "Квадрат икса" << QStringList{"x<sup>2</sup>", "2x"} << ""
            << QByteArray(gift ? "::Вопрос 1::Квадрат икса {\r\n=[plain]x<sup>2</sup>\r\n~2x\r\n"
                               : "A. x<sup>2</sup>\r\n");
        // The angle brackets enclose no name of an HTML element, so the text stays without a
        // marker even in GIFT.
        row("a tag of no HTML element") << "vector<int> v;" << ab << ""
                                        << QByteArray(gift ? "::Вопрос 1::vector<int> v; {" : "vector<int> v;\r\n");
    }
}

void TestQuestionWriters::awkwardTextsComeBackOrAreListed()
{
    QFETCH(QuestionFormat, format);
    QFETCH(QString, text);
    QFETCH(QStringList, variants);
    QFETCH(QString, note);
    QFETCH(QByteArray, written);

    TTest t = zeroRecord<TTest>();
    setQuestion(t, 1, text, variants, 1);
    QuestionSet set = ::questionsOfTest(t, 1);
    QCOMPARE(set.questions.size(), 1);
    const QString path = m_dir.filePath("awkward");
    writeQuestionFile(path, format, set);
    QVERIFY2(fileBytes(path).contains(written), fileBytes(path).constData());

    const QuestionSet back = readQuestionFile(path, format);
    QCOMPARE(back.questions.size(), 1);
    if (note.isEmpty()) {
        QCOMPARE(described(set.notes), QStringList{});
        QCOMPARE(described(withoutOrigins(back.questions)), described(withoutOrigins(set.questions)));
        // Into the record again, byte for byte.
        TTest again = zeroRecord<TTest>();
        // The bytes can match only because no row has an empty variant before a filled one. Such a
        // gap would be closed on the way and the variants would lie in other places.
        putIntoTest(again, back.questions);
        QCOMPARE(bytesOf(again.vopros(1)), bytesOf(t.vopros(1)));
    } else {
        COMPARE_NOTES(set.notes, QStringList{"1: " + note});
        // The note has to be true: if the question came back unchanged after all, warning about it
        // would be wrong.
        QVERIFY(withoutOrigins(back.questions) != withoutOrigins(set.questions));
    }
}

void TestQuestionWriters::everyAwkwardTextInOneTest_data()
{
    // Qt Test looks for a data function named after each test, so this one borrows the two format
    // rows from the other.
    roundTripMovesEmptyVariantsUp_data();
}

void TestQuestionWriters::everyAwkwardTextInOneTest()
{
    QFETCH(QuestionFormat, format);

    // Every awkward text of a test at once: what comes back differs exactly in
    // the questions the closing message lists.
    const QStringList texts{"ANSWER: B", "A. Пушкин", "А) Пушкин", "\u00A0Отступ", " пробел",
                            "пробел ", "до\rпосле", "обычный", "%50% в тексте", "C)",
                            "<p>абзац</p> &lt;"};
    TTest t = zeroRecord<TTest>();
    // The right answer goes round the three variants: 2, 3, 1, 2 and so on. The text also forms
    // the second variant, so it is tried there as well, next to one that looks like a weight and
    // one that looks like an answer line.
    for (int n = 1; n <= texts.size(); ++n)
        setQuestion(t, n, texts.at(n - 1), {"%50%x", texts.at(n - 1) + "!", "ANSWER: A"}, 1 + n % 3);
    QuestionSet set = ::questionsOfTest(t, int(texts.size()));
    writeQuestionFile(m_dir.filePath("all"), format, set);
    const QuestionSet back = readQuestionFile(m_dir.filePath("all"), format);
    QVERIFY2(back.notes.isEmpty(), qPrintable(back.noteTexts().join('\n')));
    QCOMPARE(back.questions.size(), texts.size());

    QList<int> listed;
    for (const Note &n : std::as_const(set.notes)) {
        // A note with these words fails the test: each change has to be named by a more definite
        // reason.
        QVERIFY2(!n.reason.contains(QStringLiteral("прочитается не так")), qPrintable(n.reason));
        listed.append(n.origin);
    }
    QList<int> differing;
    for (int n = 1; n <= texts.size(); ++n) {
        Question q = back.questions.at(n - 1);
        // The line number from the file is replaced by the question number that the set uses, so
        // the comparison below finds only differences in content.
        q.origin = n;
        if (!(q == set.questions.at(n - 1)))
            differing.append(n);
    }
    // The notes must name the changed questions in order and once each. A second note for one
    // question, or a change without a note, makes the lists differ.
    QCOMPARE(listed, differing);
    // Names the questions outright: the leading space, the trailing space and the lone CR. Without
    // this, both lists could grow together and still be equal.
    QCOMPARE(differing, (QList<int>{5, 6, 7}));
}

QTEST_GUILESS_MAIN(TestQuestionWriters)
#include "tst_questionwriters.moc"
