// Aiken files read into single-choice questions: each rule of the format and
// each refusal, with the line it is noted on.

#include "AikenReader.h"
#include "QuestionText.h"

#include <QTest>

// Feeds short Aiken texts to readAiken() and compares the outcome in readable form. A table row
// holds the input, the questions as "line: text {=right ~wrong}" and the notes as "line: fragment
// of the reason". After a note's line number, "-" stands for a question left out and "*" for text
// that is no question. Qt Test fills the table through reads_data() and then runs reads() once per
// row, so a new rule of the format needs a new row and no new code.
class TestAikenReader : public QObject {
    Q_OBJECT
private slots:
    void reads_data();
    void reads();
};

void TestAikenReader::reads_data()
{
    // Values are streamed in the order the columns are declared here, and reads() fetches them by
    // name and type. A new column needs a value in each row and a QFETCH of the same type.
    QTest::addColumn<QString>("aiken");
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<QStringList>("notes");

    QTest::newRow("letters with a full stop")
        << "Столица России?\nA. Казань\nB. Москва\nC. Омск\nANSWER: B"
        << QStringList{"1: Столица России? {~Казань =Москва ~Омск}"} << QStringList{};
    QTest::newRow("letters with a bracket, blanks around")
        << "  Столица?  \nA)   Москва \nB) Омск\nANSWER:A"
        << QStringList{"1: Столица? {=Москва ~Омск}"} << QStringList{};
    QTest::newRow("two questions, blank lines between or not")
        << "Один?\nA. a\nB. b\nANSWER: A\nДва?\nA. c\nB. d\nANSWER: B\n\n\nТри?\nA. e\nB. f\nANSWER: B"
        << QStringList{"1: Один? {=a ~b}", "5: Два? {~c =d}", "11: Три? {~e =f}"} << QStringList{};
    QTest::newRow("a lower-case answer letter")
        << "Q\nA. a\nB. b\nANSWER: b" << QStringList{"1: Q {~a =b}"} << QStringList{};
    QTest::newRow("four variants")
        << "Q\nA. a\nB. b\nC. c\nD. d\nANSWER: D" << QStringList{"1: Q {~a ~b ~c =d}"}
        << QStringList{};
    QTest::newRow("text over several lines")
        << "Первая строка\nвторая строка\nA. a\nB. b\nANSWER: A"
        << QStringList{"1: Первая строка\nвторая строка {=a ~b}"} << QStringList{};
    QTest::newRow("Cyrillic initials where the text begins are text")
        << "А. С. Пушкин написал?\nA. «Онегина»\nB. «Войну и мир»\nANSWER: A"
        << QStringList{"1: А. С. Пушкин написал? {=«Онегина» ~«Войну и мир»}"} << QStringList{};
    QTest::newRow("a no-break space keeps a variant-like line text")
        << "\u00A0A. Пушкин написал\nA. x\nB. y\nANSWER: A"
        << QStringList{"1: A. Пушкин написал {=x ~y}"} << QStringList{};
    QTest::newRow("a no-break space before ANSWER keeps it text")
        << "\u00A0ANSWER: 42 — это ответ?\nA. да\nB. нет\nANSWER: A"
        << QStringList{"1: ANSWER: 42 — это ответ? {=да ~нет}"} << QStringList{};
    // Nothing behind this no-break space looks like a variant or an answer line, so it belongs to
    // the text and must outlive the trimming of blanks, in the variant as well.
    QTest::newRow("a leading no-break space of a text stays")
        << "\u00A0Отступ\nA. \u00A0x\nB. y\nANSWER: B"
        << QStringList{"1: \u00A0Отступ {~\u00A0x =y}"} << QStringList{};
    QTest::newRow("a bracket without a blank")
        << "Q\nA)Москва\nB)Омск\nC) Рим\nANSWER: A" << QStringList{"1: Q {=Москва ~Омск ~Рим}"}
        << QStringList{};
    QTest::newRow("a blank line between the text and its variants")
        << "Вопрос?\n\nA. a\nB. b\nANSWER: B" << QStringList{"1: Вопрос? {~a =b}"} << QStringList{};
    QTest::newRow("a heading above a blank line is no part of the question")
        << "Heading line\n\nQuestion?\nA. a\nB. b\nANSWER: A"
        << QStringList{"3: Question? {=a ~b}"} << QStringList{"1*: текст без вариантов ответа"};
    QTest::newRow("a stray line between questions")
        << "Q\nA. a\nB. b\nANSWER: A\nСтрока\n\nR\nA. c\nB. d\nANSWER: B"
        << QStringList{"1: Q {=a ~b}", "7: R {~c =d}"} << QStringList{"5*: текст без вариантов ответа"};
    QTest::newRow("text at the end")
        << "Q\nA. a\nB. b\nANSWER: A\n\nКонец теста" << QStringList{"1: Q {=a ~b}"}
        << QStringList{"6*: текст без вариантов ответа"};
    QTest::newRow("a blank line between the text and Cyrillic variants")
        << "Вопрос?\n\nА. Москва\nВ. Берлин\nANSWER: В" << QStringList{"1: Вопрос? {~Москва =Берлин}"}
        << QStringList{"1: русские буквы"};
    QTest::newRow("Cyrillic look-alike letters")
        << "Вопрос?\nА. Москва\nВ. Берлин\nС. Рим\nANSWER: В\n\nДругой?\nA. x\nB. y\nANSWER: в"
        << QStringList{"1: Вопрос? {~Москва =Берлин ~Рим}", "7: Другой? {~x =y}"}
        << QStringList{"1: русские буквы А, В, С прочитаны как латинские A, B, C"};
    // A line is a variant only in the block the ANSWER line closes, from A on.
    QTest::newRow("a Latin initial right above the variants")
        << "E. coli — это?\nA. бактерия\nB. вирус\nANSWER: A"
        << QStringList{"1: E. coli — это? {=бактерия ~вирус}"} << QStringList{};
    // C is a valid variant letter, but the block counted back from ANSWER begins at the A below
    // this line. The line stays text even though a real variant C follows.
    QTest::newRow("an initial whose letter a variant has")
        << "C. Darwin wrote?\nA. Origin of Species\nB. Capital\nC. Faust\nANSWER: A"
        << QStringList{"1: C. Darwin wrote? {=Origin of Species ~Capital ~Faust}"} << QStringList{};
    // Two lines begin with "A. ". The one nearer to ANSWER opens the block, so the upper one is
    // text.
    QTest::newRow("two initials, the first like the first variant's")
        << "A. S. Bach?\nA. composer\nB. painter\nANSWER: A"
        << QStringList{"1: A. S. Bach? {=composer ~painter}"} << QStringList{};
    QTest::newRow("an initial on the second line of the text")
        << "Кто написал\nJ. S. Bach?\nA) он сам\nB) другой\nANSWER: A"
        << QStringList{"1: Кто написал\nJ. S. Bach? {=он сам ~другой}"} << QStringList{};
    QTest::newRow("an initial after a question without its answer line")
        << "Q\nA. a\nB. b\nE. coli?\nA. x\nB. y\nANSWER: B" << QStringList{"4: E. coli? {~x =y}"}
        << QStringList{"1-: нет строки «ANSWER:»"};
    QTest::newRow("an initial after a blank line below a heading")
        << "Раздел 1\n\nE. coli?\nA. x\nB. y\nANSWER: A" << QStringList{"3: E. coli? {=x ~y}"}
        << QStringList{"1*: текст без вариантов ответа"};
    QTest::newRow("a full stop without a blank is text")
        << "Q\nA.S. Пушкин\nA. a\nB. b\nANSWER: A" << QStringList{"1: Q\nA.S. Пушкин {=a ~b}"}
        << QStringList{};
    // The right answer must be tracked through the removal: C is the third letter but the second
    // variant kept, and it still has to be the one marked right.
    QTest::newRow("an empty variant is left out, the answer follows")
        << "Q\nA. a\nB.\nC. c\nANSWER: C" << QStringList{"1: Q {~a =c}"}
        << QStringList{"1: пустой вариант ответа пропущен"};
    QTest::newRow("Windows-style answer line")
        << "Q\nA) a\nB) b\nAnswer: a" << QStringList{"1: Q {=a ~b}"} << QStringList{};

    // The line lettered E has to be counted as a variant, or the refusal could not give the true
    // number, five.
    QTest::newRow("five variants")
        << "Q\nA. a\nB. b\nC. c\nD. d\nE. e\nANSWER: A" << QStringList{}
        << QStringList{"1-: в нём 5 вариантов"};
    QTest::newRow("no answer line at the end")
        << "Один?\nA. a\nB. b\nANSWER: A\n\nДва?\nA. c\nB. d" << QStringList{"1: Один? {=a ~b}"}
        << QStringList{"6-: нет строки «ANSWER:»"};
    QTest::newRow("no answer line before the next question")
        << "Один?\nA. a\nB. b\nДва?\nA. c\nB. d\nANSWER: B" << QStringList{"4: Два? {~c =d}"}
        << QStringList{"1-: нет строки «ANSWER:»"};
    QTest::newRow("the answer names no variant")
        << "Q\nA. a\nB. b\nANSWER: C" << QStringList{} << QStringList{"1-: буква C"};
    QTest::newRow("several answer letters")
        << "Q\nA. a\nB. b\nC. c\nANSWER: A, C" << QStringList{} << QStringList{"1-: несколько букв"};
    QTest::newRow("several answer letters run together")
        << "Q\nA. a\nB. b\nANSWER: AB" << QStringList{} << QStringList{"1-: несколько букв"};
    QTest::newRow("no letter after ANSWER")
        << "Q\nA. a\nB. b\nANSWER:" << QStringList{} << QStringList{"1-: нет буквы"};
    QTest::newRow("no variants")
        << "Q\nANSWER: A" << QStringList{} << QStringList{"1-: нет вариантов ответа"};
    // An empty wrong variant is dropped with a note, but an empty right one takes the whole
    // question with it, as nothing would be left to mark as right.
    QTest::newRow("the right variant empty")
        << "Q\nA.\nB. b\nANSWER: A" << QStringList{} << QStringList{"1-: верный вариант пуст"};
    QTest::newRow("no question line")
        << "A. Москва\nB. Берлин\nC. Рим\nANSWER: B" << QStringList{}
        << QStringList{"1-: нет текста вопроса"};
    QTest::newRow("no question line, Cyrillic letters")
        << "А. Москва\nВ. Берлин\nС. Рим\nANSWER: В" << QStringList{}
        << QStringList{"1-: нет текста вопроса"};
    QTest::newRow("no question line after another question")
        << "Q\nA. a\nB. b\nANSWER: A\n\nA. Москва\nB. Берлин\nANSWER: B"
        << QStringList{"1: Q {=a ~b}"} << QStringList{"6-: нет текста вопроса"};
    // A second B cannot open a new block as a second A can, so the two lines clash and the
    // question is refused.
    QTest::newRow("a letter twice")
        << "Q\nA. one\nB. two\nB. three\nANSWER: A" << QStringList{}
        << QStringList{"1-: буквой B обозначены два варианта"};
    // The last letter is Cyrillic. It has to be mapped to Latin B before duplicates are looked
    // for, and the message names the Latin letter.
    QTest::newRow("a Latin and a Cyrillic letter alike")
        << "Q\nA. one\nB. two\nВ. three\nANSWER: A" << QStringList{}
        << QStringList{"1-: буквой B обозначены два варианта"};
    QTest::newRow("a letter left out")
        << "Q\nA. one\nC. two\nANSWER: A" << QStringList{}
        << QStringList{"1-: варианты обозначают буквами по порядку, а после A стоит C"};
    QTest::newRow("no variant lettered A")
        << "Q\nB. one\nC. two\nANSWER: B" << QStringList{}
        << QStringList{"1-: варианты обозначают буквами по порядку, начиная с A"};
    QTest::newRow("one variant")
        << "Q\nA. one\nANSWER: A" << QStringList{}
        << QStringList{"1-: в нём один вариант ответа, а вопросу теста нужно не меньше двух"};
    QTest::newRow("one variant once the empty one is left out")
        << "Q\nA. one\nB.\nANSWER: A\n\nR\nA. x\nB. y\nANSWER: B" << QStringList{"6: R {~x =y}"}
        << QStringList{"1-: в нём один вариант ответа"};
    QTest::newRow("a line lettered A above the variants is text")
        << "Q\nA. one\nA. two\nB. three\nANSWER: A" << QStringList{"1: Q\nA. one {=two ~three}"}
        << QStringList{};
    // Б has no Latin look-alike from A to D, so it is not mapped, and the message quotes it as
    // typed.
    QTest::newRow("a Cyrillic answer letter that is no A to D")
        << "Q\nA. a\nB. b\nANSWER: Б" << QStringList{}
        << QStringList{"1-: в строке ANSWER буква «Б», а верный вариант называют латинской буквой от A до D"};
    QTest::newRow("a Cyrillic variant letter that is no A to D")
        << "Q\nА. a\nБ. b\nANSWER: А" << QStringList{}
        << QStringList{"1-: вариант обозначен буквой «Б», а варианты обозначают латинскими буквами от A до D"};
    QTest::newRow("an answer line without a question")
        << "ANSWER: A\nQ\nA. a\nB. b\nANSWER: B" << QStringList{"2: Q {~a =b}"}
        << QStringList{"1: строка ANSWER без вопроса"};
}

void TestAikenReader::reads()
{
    QFETCH(QString, aiken);
    QFETCH(QStringList, questions);
    QFETCH(QStringList, notes);

    // split() keeps empty parts by default, so blank lines stay in the list and the line numbers
    // expected in the table hold.
    const QuestionSet set = readAiken(aiken.split(QLatin1Char('\n')));
    QCOMPARE(described(set.questions), questions);
    COMPARE_NOTES(set.notes, notes);
    // The inputs give no name for the test, so the reader must not make one up from their text.
    QVERIFY(set.name.isEmpty());
}

// Runs the tests under QCoreApplication, so they need no display.
QTEST_GUILESS_MAIN(TestAikenReader)
#include "tst_aikenreader.moc"
