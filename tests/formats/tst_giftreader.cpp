// GIFT files read into single-choice questions: each rule of the format and
// each refusal, with the line it is noted on.

#include "GiftReader.h"
#include "QuestionText.h"

#include <QTest>

namespace {

// Cuts a text into the list of lines readGift() takes. Empty parts are kept, since blank lines
// separate questions and count towards the line numbers in the notes.
QStringList lines(const QString &text)
{
    return text.split(QLatin1Char('\n'));
}

} // namespace

// Checks readGift() on short texts from four sides: what is read and how its text is cleaned, what
// is refused and why, which category names the test, and which notes are given once for a whole
// file. Questions are compared as "line: text {=right ~wrong}" and notes as "line: fragment of the
// reason", where "-" after the number marks a question left out and "*" a description. The
// functions ending in _data fill the tables for the tests of the same name.
class TestGiftReader : public QObject {
    Q_OBJECT
private slots:
    void reads_data();
    void reads();
    void refusals_data();
    void refusals();
    void refusalKeepsTheOthersAndTheirLines();
    void descriptionIsNoQuestionLeftOut();
    void category_data();
    void category();
    void feedbackNotedOnce();
};

void TestGiftReader::reads_data()
{
    QTest::addColumn<QString>("gift");
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<QStringList>("notes");

    QTest::newRow("one question")
        << "Столица России? {=Москва ~Казань ~Омск}"
        << QStringList{"1: Столица России? {=Москва ~Казань ~Омск}"} << QStringList{};
    QTest::newRow("variants in the order written, the right one anywhere")
        << "Q {~a ~b ~c =d}" << QStringList{"1: Q {~a ~b ~c =d}"} << QStringList{};
    QTest::newRow("comments, blank lines and titles")
        << "// Тест по географии\n"
           "\n"
           "::Вопрос 1:: Первый? {=a ~b}\n"
           "\n"
           "\n"
           "// следующий\n"
           "::Вопрос 2::Второй?{~c =d}"
        << QStringList{"3: Первый? {=a ~b}", "7: Второй? {~c =d}"} << QStringList{};
    // The line break inside the text stays, while the blanks that indent its second line and the
    // tab before a variant go.
    QTest::newRow("text spanning lines, one variant a line")
        << "::Q::Первая строка\n"
           "   вторая строка {\n"
           "\t=да\n"
           "  ~нет\n"
           "}"
        << QStringList{"1: Первая строка\nвторая строка {=да ~нет}"} << QStringList{};
    // The comment line is taken out before the block is split, or its words would stand in front
    // of the first sign.
    QTest::newRow("a comment line inside a question")
        << "Q {\n// не вариант\n=a\n~b\n}" << QStringList{"1: Q {=a ~b}"} << QStringList{};
    QTest::newRow("// inside a line is text")
        << "См. http://example.ru {=a ~b}" << QStringList{"1: См. http://example.ru {=a ~b}"}
        << QStringList{};
    // A raw string, so the backslashes are those of the file. "\n" becomes a line break and a
    // doubled backslash a single one, but "\;" keeps its backslash because the semicolon is no
    // sign of the format.
    QTest::newRow("escapes")
        << R"(Что такое \{1\; 2\}\: 2 \= 2 \~ \# \\ \nконец? {=a\=b ~c\~d ~e\#f ~g\\h\:i})"
        << QStringList{"1: Что такое {1\\; 2}: 2 = 2 ~ # \\ \nконец? {=a=b ~c~d ~e#f ~g\\h:i}"}
        << QStringList{};
    QTest::newRow("escaped colons keep a title open")
        << R"(::Время 12\:30:: Который час? {=a ~b})" << QStringList{"1: Который час? {=a ~b}"}
        << QStringList{};
    QTest::newRow("markers come off")
        << "::t::[moodle]Один {=[plain]a ~[markdown]b}\n\n[plain]Два {=c ~d}\n\n[markdown]**Три** {=e ~f}"
        << QStringList{"1: Один {=a ~b}", "3: Два {=c ~d}", "5: Три {=e ~f}"}
        << QStringList{"5: разметка Markdown"};
    // Both questions lose tags, but the note is given once, on the line of the first.
    QTest::newRow("HTML made plain text, noted once")
        << "::t::[html]<p>Столица &laquo;России&raquo;?</p><p>Вторая&nbsp;строка</p>{=<b>Москва</b> ~Казань}\n"
           "\n"
           "[html]Город <i>на</i> Неве? {=Санкт-Петербург ~Омск}"
        << QStringList{"1: Столица «России»?\nВторая строка {=Москва ~Казань}",
                       "3: Город на Неве? {=Санкт-Петербург ~Омск}"}
        << QStringList{"1: разметка HTML убрана"};
    // A marker on a variant overrides the one on the question: x keeps its tags although the text
    // is HTML.
    QTest::newRow("an answer marked plain keeps its tags")
        << "[html]<p>Q</p>{=[plain]<b>x</b> ~y}" << QStringList{"1: Q {=<b>x</b> ~y}"}
        << QStringList{"1: разметка HTML"};
    // Text on both sides of the block means a gap to fill, shown as a line of underscores where
    // the block stood.
    QTest::newRow("missing word")
        << "Москва — {=столица ~окраина} России."
        << QStringList{"1: Москва — _____ России. {=столица ~окраина}"} << QStringList{};
    QTest::newRow("empty wrong variant left out with a note")
        << "Q {~ =a ~b}" << QStringList{"1: Q {=a ~b}"}
        << QStringList{"1: пустой вариант ответа пропущен"};
    QTest::newRow("four variants are enough")
        << "Q {=a ~b ~c ~d}" << QStringList{"1: Q {=a ~b ~c ~d}"} << QStringList{};
    QTest::newRow("one variant worth 100 %, the others nothing or no weight")
        << "Q {~%100%a ~%0%b ~c}\n\nR {=%100%d ~e}\n\nS {~%0%f ~%100.0%g}"
        << QStringList{"1: Q {=a ~b ~c}", "3: R {=d ~e}", "5: S {~f =g}"}
        << QStringList{"1: вариант с весом 100% взят как верный"};
    // Blanks and tabs at the ends are trimmed, but a no-break space is part of the text. An
    // ordinary trim would take it off as well, as QString counts it as white space.
    QTest::newRow("a leading no-break space stays, blanks go")
        << "\u00A0Отступ \t{=\u00A0a  ~b}" << QStringList{"1: \u00A0Отступ {=\u00A0a ~b}"} << QStringList{};
    // The marker stands before the percent sign, so "%50%" is text and not a weight that would
    // refuse the question.
    QTest::newRow("a variant marked plain keeps what looks like a weight")
        << "Q {=[plain]%50% воды ~b}" << QStringList{"1: Q {=%50% воды ~b}"} << QStringList{};
    QTest::newRow("the answer block on the first line, the text after it is a missing word")
        << "{=a ~b} — это буква" << QStringList{"1: _____ — это буква {=a ~b}"} << QStringList{};

    // GIFT's default format may hold HTML.
    QTest::newRow("default format: formatting tags go, their text stays")
        << "Мяч <i>отскочит</i> от <b>стены</b>? {=<u>да</u> ~нет}"
        << QStringList{"1: Мяч отскочит от стены? {=да ~нет}"} << QStringList{"1: разметка HTML убрана"};
    QTest::newRow("default format: an empty block a translator left")
        << "Q<div id=\"gtx-trans\" style=\"position: absolute; left: 8px\"> </div> {=a ~b}"
        << QStringList{"1: Q {=a ~b}"} << QStringList{"1: разметка HTML убрана"};
    // Tags have to be taken off before references are decoded. In the other order &lt;p&gt; would
    // turn into a tag and vanish from the question.
    QTest::newRow("default format: references decoded, an escaped tag is text")
        << "Что значит &lt;p&gt; &amp; &#171;br&#187;? {=абзац ~рисунок}"
        << QStringList{"1: Что значит <p> & «br»? {=абзац ~рисунок}"} << QStringList{"1: разметка HTML убрана"};
    // A <br> followed by a line break gives one break and not two, and so does a closing </p> at
    // the end of a line.
    QTest::newRow("default format: <br> and paragraphs are line breaks, the text's own stay")
        << "<p>Первая</p><p>Вторая<br/>третья<br>\nчетвёртая</p>\nпятая {=a ~b}"
        << QStringList{"1: Первая\nВторая\nтретья\nчетвёртая\nпятая {=a ~b}"}
        << QStringList{"1: разметка HTML убрана"};
    // The braces of the style sheet are escaped, or they would open an answer block. The contents
    // of <style> go along with its tags.
    QTest::newRow("default format: a word processor's tags, a style and a comment go")
        << "<style>p \\{color: red\\}</style><!-- из Word -->Q<o:p></o:p> {=a ~b}"
        << QStringList{"1: Q {=a ~b}"} << QStringList{"1: разметка HTML убрана"};
    QTest::newRow("default format: powers and indices keep their mark")
        << "x<sup>2</sup> для H<sub>2</sub>O? {=a ~b}" << QStringList{"1: x^2 для H_2O? {=a ~b}"}
        << QStringList{"1: разметка HTML убрана"};
    // With no tag known to HTML, the text is taken as plain: the angle brackets, the "&T;" and
    // even the double blanks stay as typed, and no note is given.
    QTest::newRow("default format: no tag of HTML's own, the text as it is")
        << "Tom & Jerry:  2 < 3, vector<int>, AT&T; <ответ>? {=a  b ~c}"
        << QStringList{"1: Tom & Jerry:  2 < 3, vector<int>, AT&T; <ответ>? {=a  b ~c}"} << QStringList{};
    // <b> makes this HTML, yet <int> is no tag of HTML and must stay, or the type in the question
    // would lose its argument.
    QTest::newRow("default format: one tag of HTML's own, and an unknown one stays")
        << "<b>vector<int></b>? {=a ~b}" << QStringList{"1: vector<int>? {=a ~b}"}
        << QStringList{"1: разметка HTML убрана"};
    // What the author meant.
    QTest::newRow("[markdown] emphasis goes, a snake_case word stays")
        << "[markdown]Какие из _этих_ **слов** *верны*, а snake_case? {=a ~b}"
        << QStringList{"1: Какие из этих слов верны, а snake_case? {=a ~b}"}
        << QStringList{"1: разметка Markdown"};
    QTest::newRow("a block begins on a line of its own")
        << "Вопрос:<p>Первый</p>текст<ul><li>a</li><li>b</li></ul>конец {=a ~b}"
        << QStringList{"1: Вопрос:\nПервый\nтекст\na\nb\nконец {=a ~b}"} << QStringList{"1: разметка HTML"};
    // Line breaks inside <pre> are kept although the text is marked as HTML, where a break is
    // otherwise just a blank.
    QTest::newRow("<pre> keeps its lines")
        << "[html]<pre>x = 1\ny = 2</pre> {=a ~b}" << QStringList{"1: x = 1\ny = 2 {=a ~b}"}
        << QStringList{"1: разметка HTML"};
    QTest::newRow("named references that Windows-1251 holds")
        << "Знак &numero; и &trade;, &Dagger; &Acy;&bcy;&IOcy;&yacy; {=a ~b}"
        << QStringList{"1: Знак № и ™, ‡ АбЁя {=a ~b}"} << QStringList{"1: разметка HTML"};
    // Penalties do not prevent the reading as long as one variant has 100 and the others nothing
    // above zero. They are lost, so they get a note besides the one on the weight.
    QTest::newRow("one variant worth 100 %, the others penalised")
        << "Q {~%100%a ~%-100%b ~%-50%c}" << QStringList{"1: Q {=a ~b ~c}"}
        << QStringList{"1: вариант с весом 100% взят как верный", "1: штрафы за неверные варианты"};
    // The sign ~= marks one right variant and must not be read as an empty wrong one followed by a
    // right one.
    QTest::newRow("~= is one right answer")
        << "Q {~=a ~b}\n\nR {~c ~=d}" << QStringList{"1: Q {=a ~b}", "3: R {~c =d}"} << QStringList{};
    QTest::newRow("questions parted by comment lines alone")
        << "// 1\nQ1 {=a ~b}\n// 2\nQ2 {=c ~d}\n// 3\nQ3 {\n=e\n// inside the answers\n~f\n}"
        << QStringList{"2: Q1 {=a ~b}", "4: Q2 {=c ~d}", "6: Q3 {=e ~f}"} << QStringList{};
    QTest::newRow("marked plain, no HTML")
        << "[plain]<b>Q</b> {=<i>a</i> ~b}" << QStringList{"1: <b>Q</b> {=<i>a</i> ~b}"} << QStringList{};
}

void TestGiftReader::reads()
{
    QFETCH(QString, gift);
    QFETCH(QStringList, questions);
    QFETCH(QStringList, notes);

    const QuestionSet set = readGift(lines(gift));
    QCOMPARE(described(set.questions), questions);
    COMPARE_NOTES(set.notes, notes);
}

void TestGiftReader::refusals_data()
{
    // Rows give the question by itself. refusals() puts two lines in front of it, so the line
    // number is the same for all and is left out of the table.
    QTest::addColumn<QString>("gift");
    QTest::addColumn<QString>("reason"); // " | " between the reasons of one question

    QTest::newRow("true/false T") << "Земля круглая. {T}" << "«верно или неверно»";
    QTest::newRow("true/false FALSE with feedback") << "Q {FALSE#нет}" << "«верно или неверно»";
    QTest::newRow("true/false TRUE over lines") << "Q {\nTRUE\n}" << "«верно или неверно»";
    QTest::newRow("short answer") << "Столица? {=Москва =москва}" << "кратким ответом";
    // Without a single wrong variant the block is a short answer, even with one entry, so this is
    // not reported as a choice with too few variants.
    QTest::newRow("short answer, one answer") << "Столица? {=Москва}" << "кратким ответом";
    // Weights on = entries do not change the kind: without a ~ it is still a short answer, and
    // that is the reason given, not the weights.
    QTest::newRow("short answer with weights") << "Остров? {=%100%Крит =%0%Кипр}" << "кратким ответом";
    QTest::newRow("short answer, a weighed wildcard") << "Кто квакает? {=%100%Лягушка =%0%*}" << "кратким ответом";
    QTest::newRow("numeric") << "Пи? {#3.14:0.01}" << "числовой вопрос";
    QTest::newRow("numeric range") << "Q {#1..5}" << "числовой вопрос";
    QTest::newRow("matching") << "Пары {=a -> 1 =b -> 2 =c -> 3}" << "на соответствие";
    QTest::newRow("essay") << "Напишите эссе. {}" << "эссе";
    QTest::newRow("essay with general feedback") << "Эссе {####спасибо}" << "эссе";
    // Each different weight is named once, so %50% appears one time although two variants have it.
    QTest::newRow("weights") << "Q {~%50%a ~%50%b ~%-100%c}" << "веса в процентах (%50%, %-100%)";
    QTest::newRow("weights of a third")
        << "Q {~%33.33333%a ~%33.33333%b ~%33.33333%c ~%-100%d}" << "веса в процентах (%33.33333%, %-100%)";
    QTest::newRow("two worth 100 %") << "Q {~%100%a ~%100%b ~%0%c}" << "веса в процентах (%100%, %0%)";
    QTest::newRow("100 % and a part") << "Q {=a ~%50%b}" << "веса в процентах (%50%)";
    // The ~ makes this a choice question, so here the weights are the reason, unlike the rows with
    // = entries alone.
    QTest::newRow("100 % and nothing, both after =") << "Q {=%100%a =%0%b ~c}" << "веса в процентах (%100%, %0%)";
    // The empty wrong variant is dropped first, which leaves one, and the count is taken after
    // that.
    QTest::newRow("one variant left") << "Q {=a ~ }" << "один вариант ответа, а вопросу теста нужно не меньше двух";
    QTest::newRow("a picture") << "Что на рисунке? <img src=\"@@PLUGINFILE@@/cat.png\"> {=кот ~пёс}"
                               << "в нём есть рисунок (<img>), а в тест переносится только простой текст";
    // The equals sign in the tag is escaped, as a bare one in the block would begin another
    // variant.
    QTest::newRow("a picture that is the right variant")
        << "Кот? {=<img src\\=\"cat.jpg\"> ~пёс}" << "в нём есть рисунок (<img>)";
    QTest::newRow("a table in a variant")
        << "Q {=<table><tr><td>1</td></tr></table> ~b}" << "в нём есть таблица (<table>)";
    QTest::newRow("a picture in a text marked HTML") << "[html]<p><IMG SRC=a.jpg></p>Q {=a ~b}" << "рисунок (<img>)";
    QTest::newRow("several right") << "Q {=a =b ~c}" << "несколько верных";
    QTest::newRow("no right") << "Q {~a ~b}" << "ни один вариант не отмечен";
    QTest::newRow("five variants") << "Q {=a ~b ~c ~d ~e}" << "в нём 5 вариантов";
    QTest::newRow("no closing brace") << "Q {=a ~b" << "нет закрывающей скобки";
    // An escaped brace is text, so the block stays open to the end of the input.
    QTest::newRow("closing brace escaped") << "Q {=a ~b\\}" << "нет закрывающей скобки";
    // An empty wrong variant is merely left out, but without its right one the question cannot be
    // saved.
    QTest::newRow("right variant empty") << "Q {= ~b}" << "верный вариант пуст";
    QTest::newRow("no question text") << "::t::{=a ~b}" << "нет текста вопроса";
    QTest::newRow("text without a sign in the block") << "Q {a =b ~c}" << "начинается со знака";
    // Of the seven weights six differ. The first four are named and the rest become «…». The
    // number of variants is a second reason, so two notes are expected.
    QTest::newRow("many weights, the first few named")
        << "Q {~%1%a ~%2%b ~%3%c ~%2%d ~%4%e ~%5%f ~%6%g}" << "веса в процентах (%1%, %2%, %3%, %4%, …) | в нём 7 вариантов";
    QTest::newRow("a link to a sound")
        << "Послушайте <a href=\"@@PLUGINFILE@@/gimn.mp3\">гимн</a>. Чей он? {=России ~Франции}"
        << "в нём есть звук (ссылка на файл .mp3), а в тест переносится только простой текст";
    // Braces of the formula are escaped for GIFT and doubled again for C++. The formula is looked
    // for in the unescaped text.
    QTest::newRow("a formula in TeX")
        << "Сколько будет $$\\frac\\{1\\}\\{2\\} + \\frac\\{1\\}\\{2\\}$$? {=1 ~2}"
        << "в нём есть формула TeX ($$…$$)";
    // Four backslashes in C++ are two in the file and one after unescaping, which gives the
    // opening sign \( of a formula.
    QTest::newRow("a formula in TeX in a variant")
        << "Q {=\\\\(x^2\\\\) ~b}" << "в нём есть формула TeX (\\(…\\))";
    QTest::newRow("two answer blocks") << "Q {=a ~b} и {=c ~d}" << "больше одного блока";
}

void TestGiftReader::refusals()
{
    QFETCH(QString, gift);
    QFETCH(QString, reason);

    // The refused question stands on line 3, after a comment and a blank line.
    const QuestionSet set = readGift(lines("// пробный файл\n\n" + gift));
    // On failure the questions wrongly read are printed, since the row's name alone would not show
    // what got through.
    QVERIFY2(set.questions.isEmpty(), qPrintable(described(set.questions).join(" | ")));
    QStringList notes; // one for each reason
    for (const QString &part : reason.split(QStringLiteral(" | ")))
        notes.append("3-: " + part);
    COMPARE_NOTES(set.notes, notes);
    QVERIFY(set.notes.first().reason.startsWith(QStringLiteral("вопрос пропущен"))
            || set.notes.first().reason.startsWith(QStringLiteral("пропущено")));
}

void TestGiftReader::refusalKeepsTheOthersAndTheirLines()
{
    const QuestionSet set = readGift(lines("Один {=a ~b}\n"
                                           "\n"
                                           "Два {T}\n"
                                           "\n"
                                           "Три\n"
                                           "{\n"
                                           "=c\n"
                                           "~d\n"
                                           "}\n"
                                           "\n"
                                           "Четыре {=e =f}\n"
                                           "\n"
                                           "Пять {~g =h}"));
    QCOMPARE(described(set.questions),
             (QStringList{"1: Один {=a ~b}", "5: Три {=c ~d}", "13: Пять {~g =h}"}));
    COMPARE_NOTES(set.notes, (QStringList{"3-: верно или неверно", "11-: кратким ответом"}));
    QCOMPARE(set.leftOutCount(), 2);
}

void TestGiftReader::descriptionIsNoQuestionLeftOut()
{
    const QuestionSet set = readGift(lines("::Введение::Прочитайте текст и ответьте.\n"
                                           "\n"
                                           "Q {=a ~b}"));
    QCOMPARE(described(set.questions), QStringList{"3: Q {=a ~b}"});
    COMPARE_NOTES(set.notes, QStringList{"1*: описание (текст без вариантов ответа"});
    // The description has a note but belongs to a count of its own, so it does not make a
    // conversion incomplete.
    QCOMPARE(set.leftOutCount(), 0);
    QCOMPARE(set.descriptionCount(), 1);
    // section() takes what precedes the first colon, which is the place named in front of the
    // reason. It quotes the text of the description and not its title.
    QCOMPARE(set.noteTexts().first().section(':', 0, 0),
             QStringLiteral("Строка 1 «Прочитайте текст и ответьте.»"));
}

void TestGiftReader::category_data()
{
    QTest::addColumn<QString>("gift");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("notes");

    QTest::newRow("none") << "Q {=a ~b}" << "" << QStringList{};
    QTest::newRow("one level") << "$CATEGORY: Физика\n\nQ {=a ~b}" << "Физика" << QStringList{};
    QTest::newRow("last level of a path")
        << "$CATEGORY: $course$/top/Физика/7 класс\n\nQ {=a ~b}" << "7 класс" << QStringList{};
    QTest::newRow("trailing slash") << "$CATEGORY: top/Химия/\n\nQ {=a ~b}" << "Химия" << QStringList{};
    // A doubled slash stands for one slash within a name, so the path has two levels, top and
    // «Дроби 1/2», and not four.
    QTest::newRow("a doubled slash belongs to the name")
        << "$CATEGORY: top/Дроби 1//2\n\nQ {=a ~b}" << "Дроби 1/2" << QStringList{};
    QTest::newRow("a question right under the category")
        << "$CATEGORY: Физика\nQ {=a ~b}" << "Физика" << QStringList{};
    QTest::newRow("two in a row above a title")
        << "$CATEGORY: Управление проектами\n$CATEGORY: Управление проектами/Риски\n::Вопрос 10:: Q {=a ~b}"
        << "Управление проектами" << QStringList{"2: категория «Риски» не учтена"};
    // Repeating the same name gives no note, as nothing is lost, and the keyword is accepted in
    // lower case.
    QTest::newRow("three in a row, blank lines around")
        << "\n$CATEGORY: Физика\n$category: Физика\n$CATEGORY: Физика\n\nQ {=a ~b}" << "Физика" << QStringList{};
    QTest::newRow("the first of several")
        << "$CATEGORY: Физика\n\nQ {=a ~b}\n\n$CATEGORY: Химия\n\nR {=c ~d}" << "Физика"
        << QStringList{"5: категория «Химия» не учтена"};
}

void TestGiftReader::category()
{
    QFETCH(QString, gift);
    QFETCH(QString, name);
    QFETCH(QStringList, notes);

    const QuestionSet set = readGift(lines(gift));
    QCOMPARE(set.name, name);
    // Checked before first() is called below, which must not be used on an empty list.
    QVERIFY(!set.questions.isEmpty());
    // In all rows the first question reads Q, which shows that neither a category line nor a title
    // ran into the text.
    QCOMPARE(set.questions.first().text, QStringLiteral("Q"));
    COMPARE_NOTES(set.notes, notes);
}

void TestGiftReader::feedbackNotedOnce()
{
    const QuestionSet set = readGift(lines("Без пояснений {=a ~b}\n"
                                           "\n"
                                           "Q {=a#верно ~b#неверно}\n"
                                           "\n"
                                           "R {=c ~d ####общее пояснение}\n"
                                           "\n"
                                           "S {=e#да ~f}"));
    QCOMPARE(described(set.questions),
             (QStringList{"1: Без пояснений {=a ~b}", "3: Q {=a ~b}", "5: R {=c ~d}", "7: S {=e ~f}"}));
    COMPARE_NOTES(set.notes, QStringList{"3: пояснения к ответам (после знака #) пропущены"});
}

// These tests need no window, so an application object without a GUI is enough.
QTEST_GUILESS_MAIN(TestGiftReader)
#include "tst_giftreader.moc"
