// Aiken files read into single-choice questions: each rule of the format and
// each refusal, with the line it is noted on.

#include "AikenReader.h"
#include "QuestionText.h"

#include <QTest>

class TestAikenReader : public QObject {
    Q_OBJECT
private slots:
    void reads_data();
    void reads();
};

void TestAikenReader::reads_data()
{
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
    QTest::newRow("the first line is text whatever it looks like")
        << "A. С. Пушкин написал?\nA. «Онегина»\nB. «Войну и мир»\nANSWER: A"
        << QStringList{"1: A. С. Пушкин написал? {=«Онегина» ~«Войну и мир»}"} << QStringList{};
    QTest::newRow("a full stop without a blank is text")
        << "Q\nA.S. Пушкин\nA. a\nB. b\nANSWER: A" << QStringList{"1: Q\nA.S. Пушкин {=a ~b}"}
        << QStringList{};
    QTest::newRow("an empty variant is left out, the answer follows")
        << "Q\nA. a\nB.\nC. c\nANSWER: C" << QStringList{"1: Q {~a =c}"}
        << QStringList{"1: пустой вариант ответа пропущен"};
    QTest::newRow("Windows-style answer line")
        << "Q\nA) a\nB) b\nAnswer: a" << QStringList{"1: Q {=a ~b}"} << QStringList{};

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
    QTest::newRow("the right variant empty")
        << "Q\nA.\nB. b\nANSWER: A" << QStringList{} << QStringList{"1-: верный вариант пуст"};
    QTest::newRow("an answer line without a question")
        << "ANSWER: A\nQ\nA. a\nB. b\nANSWER: B" << QStringList{"2: Q {~a =b}"}
        << QStringList{"1: строка ANSWER без вопроса"};
}

void TestAikenReader::reads()
{
    QFETCH(QString, aiken);
    QFETCH(QStringList, questions);
    QFETCH(QStringList, notes);

    const QuestionSet set = readAiken(aiken.split(QLatin1Char('\n')));
    QCOMPARE(described(set.questions), questions);
    COMPARE_NOTES(set.notes, notes);
    QVERIFY(set.name.isEmpty());
}

QTEST_GUILESS_MAIN(TestAikenReader)
#include "tst_aikenreader.moc"
