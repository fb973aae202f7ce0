// Question files as files: their encodings and line ends, the limits of a
// test, the test's name, and a file that cannot be read.

#include "Cp1251.h"
#include "FileBytes.h"
#include "QuestionFiles.h"
#include "QuestionText.h"
#include "RecordFile.h"
#include "RussianNumber.h"
#include "TextFile.h"

#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

// Writes question files byte by byte into a temporary folder, reads them with readQuestionFile and
// compares what comes back: the questions, the notes about what was changed or left out, and the
// name of the test. A file that cannot be read at all has to throw FileError, and then the text of
// its cause is compared. The tests of formatOfName and russianCount need no file and call those
// functions directly. Most tests take their rows from the function with the same name and _data,
// and QuestionFormat is declared as a metatype so that such a row can hold it.
Q_DECLARE_METATYPE(QuestionFormat)

class TestQuestionFiles : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before each test function and again before each data row. A failed check
    // here skips the row, so no test goes on to write into a folder that could not be created.
    void init();
    void encodings_data();
    void encodings();
    void onlyWhatATeacherTyped_data();
    void onlyWhatATeacherTyped();
    void formatOfName_data();
    void formatOfName();
    void limitsOfATest_data();
    void limitsOfATest();
    void moreThan80Questions();
    void notesInTheOrderOfTheFile();
    void oneLineForEachQuestionWithItsFirstWords();
    void eachLineTheReasonFirstAndTheQuestionsOwnWords_data();
    void eachLineTheReasonFirstAndTheQuestionsOwnWords();
    void theListOfWhatWasLeftOut_data();
    void theListOfWhatWasLeftOut();
    void russianCount_data();
    void russianCount();
    void nameFromTheFileName();
    void unreadableFile_data();
    void unreadableFile();

private:
    // One folder serves the whole run, because the test object lives through all the rows. Files
    // of earlier rows stay in it, and a row that uses the same name, such as q.gift, simply
    // overwrites the file. The folder is removed together with the object.
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }
};

void TestQuestionFiles::init()
{
    QVERIFY(m_dir.isValid());
}

void TestQuestionFiles::encodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QuestionFormat>("format");
    QTest::addColumn<bool>("assumed"); // the Windows-1251 note

    const QString gift = QStringLiteral("Ёлка?\n{=Да ~Нет}\n");
    const QString aiken = QStringLiteral("Ёлка?\nA. Да\nB. Нет\nANSWER: A\n");
    QTest::newRow("GIFT, UTF-8") << gift.toUtf8() << QuestionFormat::Gift << false;
    QTest::newRow("GIFT, UTF-8 with BOM") << "\xEF\xBB\xBF" + gift.toUtf8() << QuestionFormat::Gift << false;
    QTest::newRow("GIFT, Windows-1251") << Cp1251::encode(gift) << QuestionFormat::Gift << true;
    // The mark FF FE announces little-endian units, and utf16() gives them in the order of the
    // host, so the two agree on a little-endian machine. The length is passed explicitly, two
    // bytes for each unit, because ASCII characters have a zero byte here that would end a plain C
    // string.
    QTest::newRow("GIFT, UTF-16 with BOM")
        << QByteArray("\xFF\xFE", 2)
               + QByteArray(reinterpret_cast<const char *>(gift.utf16()), gift.size() * 2)
        << QuestionFormat::Gift << false;
    QTest::newRow("Aiken, UTF-8, CR LF")
        << QString(aiken).replace("\n", "\r\n").toUtf8() << QuestionFormat::Aiken << false;
    // The shared text is const and replace() works in place, so each row with other line ends
    // changes a copy of it. Here CR is the only line end, and the reader still has to see four
    // separate lines.
    QTest::newRow("Aiken, Windows-1251, CR alone")
        << Cp1251::encode(QString(aiken).replace("\n", "\r")) << QuestionFormat::Aiken << true;
    // chopped(1) takes off the last line feed, so the ANSWER line ends with the file itself and
    // must still complete the question.
    QTest::newRow("Aiken, UTF-8 with BOM, no line end at the end")
        << "\xEF\xBB\xBF" + aiken.chopped(1).toUtf8() << QuestionFormat::Aiken << false;
}

void TestQuestionFiles::encodings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QuestionFormat, format);
    QFETCH(bool, assumed);

    writeBytes(path("q.txt"), bytes);
    const QuestionSet set = readQuestionFile(path("q.txt"), format);
    // Every row holds the same question, so one expectation serves them all. The number before the
    // colon is the line where the question begins, and a byte order mark must neither shift it nor
    // get into the text.
    QCOMPARE(described(set.questions), QStringList{"1: Ёлка? {=Да ~Нет}"});
    // Origin 0 stands for the file as a whole, not for one of its lines. The note is wanted only
    // where the encoding had to be guessed; the rows in UTF-8 and UTF-16 must give none.
    if (assumed)
        COMPARE_NOTES(set.notes, QStringList{"0: прочитан в кодировке Windows-1251"});
    else
        QCOMPARE(described(set.notes), QStringList{});
}

namespace {

// Encodes without a byte order mark, since QStringEncoder writes one only when asked by a flag.
// The result of encode() still refers to the encoder, so it has to become a QByteArray within this
// same statement, before the temporary encoder is gone.
QByteArray utf16(const QString &text, QStringConverter::Encoding encoding)
{
    return QStringEncoder(encoding).encode(text);
}

} // namespace

void TestQuestionFiles::onlyWhatATeacherTyped_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<QStringList>("notes");
    QTest::addColumn<QString>("refusal"); // a part of it; empty when the file is read

    const QString gift = QStringLiteral("Столица России?\n{=Москва ~Омск}\n");
    const QStringList question{"1: Столица России? {=Москва ~Омск}"};
    // The length 18 counts the NUL and the line feed. Without it the array would be built from a C
    // string and end after the Q. The character is dropped from the text, and the note names it.
    QTest::newRow("a NUL byte in a question's text")
        << QByteArray("Q\0uestion {=a ~b}\n", 18) << QStringList{"1: Question {=a ~b}"}
        << QStringList{"1: управляющий знак U+0000"} << "";
    QTest::newRow("a \\x04 in a variant, on its own line")
        << QByteArray("Q {\n=a\x04\n~b}\n") << QStringList{"1: Q {=a ~b}"}
        << QStringList{"2: управляющий знак U+0004"} << "";
    QTest::newRow("two of them on one line, named once each")
        << QByteArray("Q\x01\x02\x01 {=a ~b}\n") << QStringList{"1: Q {=a ~b}"}
        << QStringList{"1: управляющий знак U+0001, U+0002"} << "";
    // These two rows expect no note, although the encoding has to be recognised without a mark,
    // unlike the single-byte encodings, which are announced with origin 0.
    QTest::newRow("UTF-16LE without a byte order mark")
        << utf16(gift, QStringConverter::Utf16LE) << question << QStringList{} << "";
    QTest::newRow("UTF-16BE without a byte order mark")
        << utf16(gift, QStringConverter::Utf16BE) << question << QStringList{} << "";
    QTest::newRow("KOI8-R by its letters")
        << QByteArray(QStringEncoder("KOI8-R")(gift)) << question
        << QStringList{"0: прочитан в кодировке KOI8-R"} << "";
    QTest::newRow("UTF-8 with one stray byte is refused, by its line")
        << QString("Вопрос\nЕдиница силы тока? {=ампер ~вольт}\n").toUtf8().insert(20, '\xFF')
        << QStringList{} << QStringList{} << "в кодировке UTF-8, но в строке 2 есть байты";
    // The mark settles the encoding, so bytes that contradict it are refused. The same bytes
    // without the mark are accepted as Windows-1251 in encodings_data().
    QTest::newRow("a byte order mark of UTF-8 before bytes that are not")
        << "\xEF\xBB\xBF" + Cp1251::encode(gift) << QStringList{} << QStringList{}
        << "начинается как текст в кодировке UTF-8";
    // The first of these bytes can only continue a UTF-8 sequence, and nothing has begun one, so
    // the text is not UTF-8. With no letters to judge by, the reader has to refuse and not pick an
    // encoding at random.
    QTest::newRow("bytes beyond ASCII that are no letters in either encoding")
        << QByteArray("Q \x85\x86\x87\x89\x8B {=a ~b}\n") << QStringList{} << QStringList{}
        << "кодировку текста не удалось определить";
    // Forty control characters stand against ten bytes of text. A few of them are dropped with a
    // note, as in the rows above, but this many make the file no text at all.
    QTest::newRow("binary data")
        << QByteArray(40, '\x01') + "Q {=a ~b}\n" << QStringList{} << QStringList{}
        << "это не текст";
}

void TestQuestionFiles::onlyWhatATeacherTyped()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, questions);
    QFETCH(QStringList, notes);
    QFETCH(QString, refusal);

    writeBytes(path("q.gift"), bytes);
    // A row ends in one of two ways. If the file is read, the refusal must be empty, and a failure
    // prints the questions that were read. If FileError is thrown, the refusal must not be empty
    // and has to occur in the text of the cause.
    try {
        const QuestionSet set = readQuestionFile(path("q.gift"), QuestionFormat::Gift);
        QVERIFY2(refusal.isEmpty(), qPrintable(described(set.questions).join(" | ")));
        QCOMPARE(described(set.questions), questions);
        COMPARE_NOTES(set.notes, notes);
    } catch (const FileError &e) {
        QVERIFY2(!refusal.isEmpty(), qPrintable(TextFile::causeText(e)));
        QVERIFY2(TextFile::causeText(e).contains(refusal), qPrintable(TextFile::causeText(e)));
    }
}

void TestQuestionFiles::formatOfName_data()
{
    QTest::addColumn<QString>("name");
    // An int takes the place of the optional that the function returns: -1 for no format,
    // otherwise the value of the enumerator. The test converts its result in the same way before
    // it compares.
    QTest::addColumn<int>("format"); // -1 for none

    QTest::newRow("tst") << "Tests/Физика.tst" << int(QuestionFormat::Test);
    QTest::newRow("TST") << "ФИЗИКА.TST" << int(QuestionFormat::Test);
    QTest::newRow("gift") << "вопросы.gift" << int(QuestionFormat::Gift);
    QTest::newRow("Gift") << "вопросы.Gift" << int(QuestionFormat::Gift);
    QTest::newRow("txt says nothing") << "вопросы.txt" << -1;
    QTest::newRow("no extension") << "вопросы" << -1;
    // The dot belongs to the folder and the file itself has no extension, so a search for the last
    // dot in the whole path would give the wrong answer.
    QTest::newRow("gift in the folder only") << "gift.d/вопросы" << -1;
}

void TestQuestionFiles::formatOfName()
{
    QFETCH(QString, name);
    QFETCH(int, format);

    // The leading :: is needed because the slot has the same name and would hide the free function
    // inside this class. russianCount() calls its function in the same way.
    const std::optional<QuestionFormat> f = ::formatOfName(name);
    QCOMPARE(f ? int(*f) : -1, format);
}

void TestQuestionFiles::limitsOfATest_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("variant");
    QTest::addColumn<QString>("reason"); // empty when the question fits; " | " between reasons

    const QString x255 = QString(255, QLatin1Char('x'));
    QTest::newRow("255 characters fit") << x255 << "a" << "";
    QTest::newRow("256 characters") << x255 + "y" << "a" << "текст вопроса занимает 256 знаков";
    // The file holds a backslash and the letter n here, which the GIFT reader turns into one line
    // break. That break counts as two, so 253 + 2 + 1 gives 256, one too many. The next row has
    // one x fewer and comes to exactly 255.
    QTest::newRow("a line break counts twice")
        << QString(253, QLatin1Char('x')) + "\\n" + "y" << "a" << "текст вопроса занимает 256 знаков";
    QTest::newRow("253 characters and a line break fit")
        << QString(252, QLatin1Char('x')) + "\\n" + "y" << "a" << "";
    QTest::newRow("a long variant") << "Q" << QString(300, QChar(u'я')) << "вариант 1 занимает 300 знаков";
    QTest::newRow("a count that wants знака")
        << "Q" << QString(274, QChar(u'я')) << "вариант 1 занимает 274 знака, а помещается 255";
    // The limit counts characters as Windows-1251 stores them. These 255 letters fit, though they
    // take 510 bytes in the UTF-8 file.
    QTest::newRow("Cyrillic is one byte each") << QString(255, QChar(u'ё')) << "a" << "";
    // The sign π is in both the text and the variant but is named once. The signs are listed in
    // the order in which they first appear, the question's text before its variants.
    QTest::newRow("characters Windows-1251 lacks, named")
        << "Чему равно π × 2?" << "2π" << "Windows-1251, а тест хранится в ней: «π», «×»";
    QTest::newRow("an invisible one by its number")
        << "Q" << "a\u200Bb" << "Windows-1251, а тест хранится в ней: U+200B";
    // Twelve letters are missing from the encoding: ten are named and the other two only counted,
    // which keeps the note short.
    QTest::newRow("many characters Windows-1251 lacks, the first ten named")
        << "αβγδεζηθικλμ" << "a" << "а тест хранится в ней: «α», «β», «γ», «δ», «ε», «ζ», «η», «θ», «ι», «κ» и ещё 2";
    // The 300 letters and the π make 301 characters, so both limits are broken at once. Neither
    // check may hide the other, and the test expects a note for each.
    QTest::newRow("every reason: characters Windows-1251 lacks, and too long")
        << QString(300, QChar(u'я')) + "π" << "a" << "«π» | текст вопроса занимает 301 знак";
    QTest::newRow("typographic quotes and dashes are there")
        << "«Ёлка» — “ель” – № 1…" << "a" << "";
}

void TestQuestionFiles::limitsOfATest()
{
    QFETCH(QString, text);
    QFETCH(QString, variant);
    QFETCH(QString, reason);

    writeBytes(path("q.gift"), QStringLiteral("Первый {=a ~b}\n\n%1 {=%2 ~c}\n").arg(text, variant).toUtf8());
    const QuestionSet set = readQuestionFile(path("q.gift"), QuestionFormat::Gift);
    if (reason.isEmpty()) {
        QCOMPARE(set.questions.size(), 2);
        QCOMPARE(set.questions.at(1).text, QString(text).replace("\\n", "\n"));
        QCOMPARE(described(set.notes), QStringList{});
    } else {
        QCOMPARE(described(set.questions), QStringList{"1: Первый {=a ~b}"});
        // The minus after the line number marks a question that was left out; a note without it
        // belongs to a question that was kept. After the colon comes a fragment of the reason, not
        // its full wording.
        QStringList notes; // one for each reason
        for (const QString &part : reason.split(QStringLiteral(" | ")))
            notes.append("3-: " + part);
        COMPARE_NOTES(set.notes, notes);
    }
}

void TestQuestionFiles::moreThan80Questions()
{
    // 83 questions, the second refused: 80 are kept, the last two left out by line.
    QString aiken;
    // Question 2 names the answer B but has only variant A, which gets it refused. Its block is
    // also one line shorter than the others: four lines with the empty one, not five.
    for (int n = 1; n <= 83; ++n)
        aiken += n == 2 ? QStringLiteral("Вопрос 2\nA. a\nANSWER: B\n\n")
                        : QStringLiteral("Вопрос %1\nA. a\nB. b\nANSWER: A\n\n").arg(n);
    writeBytes(path("many.txt"), aiken.toUtf8());
    const QuestionSet set = readQuestionFile(path("many.txt"), QuestionFormat::Aiken);
    QCOMPARE(set.questions.size(), 80);
    QCOMPARE(set.questions.first().text, QStringLiteral("Вопрос 1"));
    QCOMPARE(set.questions.last().text, QStringLiteral("Вопрос 81"));
    QCOMPARE(set.questions.last().origin, 400);
    COMPARE_NOTES(set.notes, (QStringList{"6-: буква B", "405-: не больше 80 вопросов",
                                          "410-: не больше 80 вопросов"}));
    QCOMPARE(set.noteTexts().last(),
             QStringLiteral("Строка 410 «Вопрос 83»: вопрос пропущен: в тесте может быть не больше 80 "
                            "вопросов"));
}

void TestQuestionFiles::notesInTheOrderOfTheFile()
{
    // The reader's notes and the test's limits come together by line.
    writeBytes(path("mixed.gift"), QStringLiteral("Один π {=a ~b}\n\n"
                                                  "Два {T}\n\n"
                                                  "Три {=a ~b#пояснение}\n\n"
                                                  "Четыре √ {=a ~b}\n")
                                       .toUtf8());
    const QuestionSet set = readQuestionFile(path("mixed.gift"), QuestionFormat::Gift);
    QCOMPARE(described(set.questions), QStringList{"5: Три {=a ~b}"});
    COMPARE_NOTES(set.notes, (QStringList{"1-: «π»", "3-: верно или неверно", "5: пояснения",
                                          "7-: «√»"}));
}

void TestQuestionFiles::oneLineForEachQuestionWithItsFirstWords()
{
    // A missing-word question with an empty variant, HTML and feedback: three
    // notes, one line; a long text cut after its first words.
    writeBytes(path("words.gift"),
               QStringLiteral("[html]<b>Москва</b> — {=столица ~ ~окраина#нет} России.\n\n"
                              "Очень длинный вопрос о том, как устроены тексты в файле? {T}\n")
                   .toUtf8());
    const QuestionSet set = readQuestionFile(path("words.gift"), QuestionFormat::Gift);
    // Notes with the same origin become one line, joined by semicolons. The quoted words come from
    // the text after the tags are removed, with ___ in place of the answers, and a long text is
    // cut after six words.
    QCOMPARE(set.noteTexts(),
             (QStringList{"Строка 1 «Москва — ___ России.»: пустой вариант ответа пропущен; разметка HTML "
                          "убрана из текста (это относится и к следующим вопросам); пояснения к "
                          "ответам (после знака #) пропущены: в тесте для них нет места (это "
                          "относится и к следующим вопросам)",
                          "Строка 3 «Очень длинный вопрос о том, как…»: вопрос пропущен: это вопрос "
                          "«верно или неверно», а в тесте бывают только вопросы с одним верным "
                          "вариантом из нескольких"}));
}

void TestQuestionFiles::eachLineTheReasonFirstAndTheQuestionsOwnWords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QuestionFormat>("format");
    QTest::addColumn<QStringList>("lines"); // how each line of the list begins

    QTest::newRow("GIFT, on the first line")
        << "Земля плоская? {F}\n\nQ {=a ~b}\n" << QuestionFormat::Gift
        << QStringList{"Строка 1 «Земля плоская?»: вопрос пропущен: это вопрос «верно или неверно»"};
    QTest::newRow("GIFT, a category line right above")
        << "$CATEGORY: География\n::В1:: Земля плоская? {F}\n" << QuestionFormat::Gift
        << QStringList{"Строка 2 «Земля плоская?»: вопрос пропущен: это вопрос «верно или неверно»"};
    QTest::newRow("GIFT, categories and a comment above")
        << "// банк\n$CATEGORY: A\n$CATEGORY: B\n::В1:: Земля плоская? {F}\n" << QuestionFormat::Gift
        << QStringList{"Строка 3: категория «B» не учтена",
                       "Строка 4 «Земля плоская?»: вопрос пропущен: это вопрос «верно или неверно»"};
    QTest::newRow("Aiken, on the first line")
        << "Один?\nA. a\nANSWER: A\n" << QuestionFormat::Aiken
        << QStringList{"Строка 1 «Один?»: вопрос пропущен: в нём один вариант ответа"};
    // With no text to quote, the line shows the question's first line in the file, which is its
    // first variant.
    QTest::newRow("Aiken, a question without its text")
        << "A. Москва\nB. Омск\nANSWER: A\n" << QuestionFormat::Aiken
        << QStringList{"Строка 1 «A. Москва»: вопрос пропущен: нет текста вопроса"};
    QTest::newRow("a question the test cannot hold: why, then what was changed")
        << "Сколько π? {=3 ~ ~4}\n" << QuestionFormat::Gift
        << QStringList{"Строка 1 «Сколько π?»: вопрос пропущен: в нём есть знаки, которых нет в "
                       "кодировке Windows-1251, а тест хранится в ней: «π»; пустой вариант ответа "
                       "пропущен"};
    QTest::newRow("the 81st question: why, then what was changed")
        << QStringLiteral("Q {=a ~b}\n\n").repeated(80) + "Восемьдесят первый {=a ~ ~b}\n"
        << QuestionFormat::Gift
        << QStringList{"Строка 161 «Восемьдесят первый»: вопрос пропущен: в тесте может быть не "
                       "больше 80 вопросов; пустой вариант ответа пропущен"};
}

void TestQuestionFiles::eachLineTheReasonFirstAndTheQuestionsOwnWords()
{
    QFETCH(QString, text);
    QFETCH(QuestionFormat, format);
    QFETCH(QStringList, lines);

    writeBytes(path("q.txt"), text.toUtf8());
    const QStringList shown = readQuestionFile(path("q.txt"), format).noteTexts();
    // QCOMPARE leaves the function when the sizes differ, so the loop below cannot index past the
    // end of the shown lines. Only the beginning of each line is compared, which lets a row stop
    // before the longer explanation.
    QCOMPARE(shown.size(), lines.size());
    for (int i = 0; i < lines.size(); ++i)
        QVERIFY2(shown.at(i).startsWith(lines.at(i)), qPrintable(shown.at(i)));
}

void TestQuestionFiles::theListOfWhatWasLeftOut_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QuestionFormat>("format");
    QTest::addColumn<QStringList>("lines");

    // The explanation that follows a reason the first time it is given. Later questions of the
    // same kind get the reason alone: A and B are both true-or-false questions, so only A has this
    // ending, and C has it again because its kind is new.
    const QString single = QStringLiteral(", а в тесте бывают только вопросы с одним верным вариантом "
                                          "из нескольких");
    QTest::newRow("why a test has no such question, once for each kind")
        << "A {T}\n\nB {F}\n\nC {=x =y}\n\nD {=x}" << QuestionFormat::Gift
        << QStringList{"Строка 1 «A»: вопрос пропущен: это вопрос «верно или неверно»" + single,
                       "Строка 3 «B»: вопрос пропущен: это вопрос «верно или неверно»",
                       "Строка 5 «C»: вопрос пропущен: это вопрос с кратким ответом (все варианты со "
                       "знаком =)" + single,
                       "Строка 7 «D»: вопрос пропущен: это вопрос с кратким ответом (все варианты со "
                       "знаком =)"};
    // The title is quoted because the question has no other words. Both reasons for leaving it out
    // are listed, so a teacher who corrects one is not surprised by the other.
    QTest::newRow("a question with its text in its title alone, and every reason")
        << "::Закон Ома::{T}" << QuestionFormat::Gift
        << QStringList{"Строка 1 «Закон Ома»: вопрос пропущен: это вопрос «верно или неверно»" + single
                       + "; вопрос пропущен: нет текста вопроса"};
    QTest::newRow("no text and five variants")
        << "::Пять::{=a ~b ~c ~d ~e}" << QuestionFormat::Gift
        << QStringList{"Строка 1 «Пять»: вопрос пропущен: в нём 5 вариантов ответа, а в тесте их не "
                       "больше четырёх; вопрос пропущен: нет текста вопроса"};
    QTest::newRow("Aiken: several letters, why once")
        << "Один?\nA. a\nB. b\nANSWER: A, B\n\nДва?\nA. a\nB. b\nANSWER: A B\n" << QuestionFormat::Aiken
        << QStringList{"Строка 1 «Один?»: вопрос пропущен: в строке ANSWER несколько букв, а в тесте "
                       "бывают только вопросы с одним верным вариантом",
                       "Строка 6 «Два?»: вопрос пропущен: в строке ANSWER несколько букв"};
}

void TestQuestionFiles::theListOfWhatWasLeftOut()
{
    QFETCH(QString, text);
    QFETCH(QuestionFormat, format);
    QFETCH(QStringList, lines);

    writeBytes(path("q.txt"), text.toUtf8());
    QCOMPARE(readQuestionFile(path("q.txt"), format).noteTexts(), lines);
}

void TestQuestionFiles::russianCount_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("text");
    // The form follows the last digit, except that 11 to 14 take the plural of five: 21 gives знак
    // but 11 and 111 give знаков, and 274 gives знака but 14 and 112 do not. The expected text
    // also serves as the name of the row.
    for (const auto &[n, text] : std::initializer_list<std::pair<int, const char *>>{
             {0, "0 знаков"}, {1, "1 знак"}, {2, "2 знака"}, {4, "4 знака"}, {5, "5 знаков"},
             {11, "11 знаков"}, {12, "12 знаков"}, {14, "14 знаков"}, {21, "21 знак"},
             {22, "22 знака"}, {25, "25 знаков"}, {101, "101 знак"}, {111, "111 знаков"},
             {112, "112 знаков"}, {274, "274 знака"}, {324, "324 знака"}, {1001, "1001 знак"}})
        QTest::newRow(text) << n << QString::fromUtf8(text);
}

void TestQuestionFiles::russianCount()
{
    QFETCH(int, n);
    QFETCH(QString, text);
    QCOMPARE(::russianCount(n, QStringLiteral("знак"), QStringLiteral("знака"), QStringLiteral("знаков")), text);
}

void TestQuestionFiles::nameFromTheFileName()
{
    const QString gift = QStringLiteral("Q {=a ~b}\n");
    writeBytes(path("Физика 7.класс.gift"), gift.toUtf8());
    // Only the last extension is taken off, so a dot inside the name survives. A category in the
    // file goes before the file name, as the next check shows.
    QCOMPARE(readQuestionFile(path("Физика 7.класс.gift"), QuestionFormat::Gift).name,
             QStringLiteral("Физика 7.класс"));
    writeBytes(path("с категорией.gift"), ("$CATEGORY: Химия\n\n" + gift).toUtf8());
    QCOMPARE(readQuestionFile(path("с категорией.gift"), QuestionFormat::Gift).name,
             QStringLiteral("Химия"));
    // This question has a single variant and is therefore left out, but the name of the test does
    // not depend on any question being kept.
    writeBytes(path("Айкен.txt"), QStringLiteral("Q\nA. a\nANSWER: A\n").toUtf8());
    QCOMPARE(readQuestionFile(path("Айкен.txt"), QuestionFormat::Aiken).name, QStringLiteral("Айкен"));
}

void TestQuestionFiles::unreadableFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("cause");

    QTest::newRow("missing") << "нет.gift" << "файл не найден";
    QTest::newRow("missing folder") << "нет/q.gift" << "нет такой папки или неверное имя файла";
    QTest::newRow("a folder") << "папка.gift" << "нет доступа к файлу";
    QTest::newRow("too large") << "big.gift" << "файл больше 8 МБ, а файл вопросов не бывает таким большим";
}

void TestQuestionFiles::unreadableFile()
{
    QFETCH(QString, name);
    QFETCH(QString, cause);

    // Both files are prepared again for every row. That works because mkpath() also succeeds when
    // the folder is already there. The folder has the name of a question file, so the failure
    // comes from opening it and not from its extension.
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("папка.gift")));
    // One byte over the limit is the smallest size that has to be refused.
    writeBytes(path("big.gift"), QByteArray(TextFile::MaxBytes + 1, ' '));
    try {
        readQuestionFile(path(name), QuestionFormat::Gift);
        // Reached only when nothing was thrown. Without it a file read by mistake would let the
        // row pass, since the comparison stands in the handler.
        QFAIL("read without an error");
    } catch (const FileError &e) {
        QCOMPARE(TextFile::causeText(e), cause);
    }
}

// The tests need no window, so the application object is created without the GUI. The include
// below brings in the generated code for the Q_OBJECT class, which is declared in this source file
// and not in a header.
QTEST_GUILESS_MAIN(TestQuestionFiles)
#include "tst_questionfiles.moc"
