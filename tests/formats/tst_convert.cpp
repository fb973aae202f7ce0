// Kelmis --convert, run as a child without any display: its exit codes, what
// it tells on standard error and the files it writes.

#include "FileBytes.h"
#include "RecordFile.h"

#include <QFileInfo>
#include <QProcess>
#include <memory>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

// What one run of the program left behind. The exit code starts at -1, which no test here expects,
// so a child that crashed or ran out of time cannot pass for a success.
struct Run {
    int exitCode = -1;
    QString err;
};

const QByteArray Gift = "$CATEGORY: $course$/top/Физика\r\n"
                        "\r\n"
                        "// три вопроса, второй не из теста\r\n"
                        "::Вопрос 1:: Сила тока измеряется в {=амперах ~вольтах ~омах}\r\n"
                        "\r\n"
                        "::Вопрос 2:: Земля круглая? {T}\r\n"
                        "\r\n"
                        "::Вопрос 3:: Единица сопротивления? {~ампер =ом}\r\n";

} // namespace

// Judges the built program from outside, as a user of the command line would. init() lays out a
// fresh folder of inputs, convert() runs the program there, and the tests compare exit code,
// standard error and the files written. The codes expected are 0 when every question was carried
// over, 1 when some were left out and 2 when the conversion was refused. A refusal must also leave
// the folder as it was.
class TestConvert : public QObject {
    Q_OBJECT
private slots:
    void init();
    void refused_data();
    void refused();
    void giftToTestLeavesOutWithReasons();
    void testToGiftToTestKeepsEveryQuestion();
    void txtIsAikenUnlessToldGift_data();
    void txtIsAikenUnlessToldGift();
    void minutesAtTheEdges_data();
    void minutesAtTheEdges();
    void nameFittedToTheTest();
    void refusesToWriteOverItsInput_data();
    void refusesToWriteOverItsInput();
    void descriptionsAreNoQuestionsLeftOut();

private:
    // Owns the folder the current test works in. Assigning a new one in init() destroys the old
    // one, which deletes its files.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString path(const QString &name) const { return m_dir->filePath(name); }
    Run convert(const QStringList &arguments);
};

// Runs the program once in the test folder and waits for it to end, so the output files are
// complete when this returns. Arguments may be bare file names, and messages are then expected to
// quote them as given.
Run TestConvert::convert(const QStringList &arguments)
{
    QProcess p;
    // No display of any kind: the conversion must not ask for one.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes too: a platform such as "offscreen", set on the machine running the
    // tests, would hide a program that asks for a display.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(name));
    // Environment and working folder take effect when the process starts, so both must be set
    // before start().
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(m_dir->path());
    // KELMIS has to be defined by the build as a string literal, because QStringLiteral accepts
    // nothing else.
    p.start(QStringLiteral(KELMIS), QStringList{QStringLiteral("--convert")} + arguments);
    // waitForFinished() also returns false if the program could not be started. In each of these
    // cases the empty Run, with code -1, makes the caller's comparison fail.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return {};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
}

// Qt Test calls this before each test function and before each row of a data-driven one, so no row
// sees files written by another.
void TestConvert::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    writeBytes(path("in.gift"), Gift);
    writeBytes(path("empty.gift"), "// ничего\r\n");
    // One stray byte in UTF-8: read as Windows-1251 it would be a test of gibberish.
    writeBytes(path("broken.gift"), QByteArray(Gift).replace("Сила", "Си\xFFла"));
    // The full size of a test file, all zero: it reads as a valid test with no question in it,
    // unlike short.tst, which is refused for its length.
    writeBytes(path("in.tst"), QByteArray(102756, '\0'));
    writeBytes(path("short.tst"), QByteArray(1088, '\x11')); // a results file
    writeBytes(path("one.txt"), "Q\r\nA. единственный\r\nANSWER: A\r\n");
    TTest one = zeroRecord<TTest>(); // a test's question may have one variant
    one.VsegoVopros = 1;
    one.vopros(1).Vopros.assign(QStringLiteral("Q"));
    one.vopros(1).Variant1.assign(QStringLiteral("единственный"));
    one.vopros(1).PravOtvet = 1;
    // The record is written directly because neither text format can deliver a question with a
    // single variant: both readers refuse it.
    writeTest(path("one.tst"), one);
}

// Each row pairs the arguments with a piece of the message expected. Rows name the output so that
// just the fault under test stands in the way, for example a .txt output where minutes are not
// needed.
void TestConvert::refused_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("reason");

    QTest::newRow("no file") << QStringList{} << "Нужно назвать два файла";
    QTest::newRow("one file") << QStringList{"in.gift"} << "Нужно назвать два файла";
    QTest::newRow("three files") << QStringList{"in.gift", "a.txt", "b.txt"} << "Нужно назвать два файла";
    QTest::newRow("unknown option") << QStringList{"in.gift", "out.txt", "--verbose"}
                                    << "Неизвестный параметр «--verbose»";
    QTest::newRow("unknown format") << QStringList{"in.gift", "out.txt", "--format", "moodle"}
                                    << "Неизвестный формат «moodle»";
    QTest::newRow("format without value") << QStringList{"in.gift", "out.txt", "--format"}
                                          << "После --format не хватает значения";
    QTest::newRow("test file without minutes") << QStringList{"in.gift", "out.tst"}
                                               << "укажите время на тест";
    // The minutes are kept in one byte, so 256 is the first value too large. minutesAtTheEdges()
    // covers 0 and 255, which must pass.
    QTest::newRow("256 minutes") << QStringList{"in.gift", "out.tst", "--minutes", "256"}
                                 << "от 0 до 255";
    // Joined with an equals sign, so that a value beginning with a dash is not taken for another
    // option.
    QTest::newRow("negative minutes") << QStringList{"in.gift", "out.tst", "--minutes=-1"}
                                      << "от 0 до 255";
    // A number followed by a letter must be refused whole and not cut down to 10.
    QTest::newRow("minutes not a number") << QStringList{"in.gift", "out.tst", "--minutes", "10м"}
                                          << "от 0 до 255";
    QTest::newRow("unknown input extension") << QStringList{"in.doc", "out.txt"}
                                             << "По имени «in.doc» не понять формат";
    QTest::newRow("unknown output extension") << QStringList{"in.gift", "out"}
                                              << "По имени «out» не понять формат";
    QTest::newRow("missing input") << QStringList{"нет.gift", "out.txt"} << "файл не найден";
    QTest::newRow("input too short for a test") << QStringList{"short.tst", "out.txt"}
                                                << "Не удалось прочитать файл «short.tst»: файл "
                                                   "короче, чем нужно.";
    QTest::newRow("output folder missing") << QStringList{"in.gift", "нет/out.txt"}
                                           << "Не удалось записать файл «нет/out.txt»";
    QTest::newRow("a UTF-8 file with a stray byte")
        << QStringList{"broken.gift", "out.tst", "--minutes", "20"}
        << "Не удалось прочитать файл «broken.gift»: файл в кодировке UTF-8, но в строке 4 есть "
           "байты, которых в ней не бывает";
    QTest::newRow("no question in the input") << QStringList{"empty.gift", "out.txt"}
                                              << "нет ни одного вопроса";
    QTest::newRow("no question in a test") << QStringList{"in.tst", "out.gift"}
                                           << "нет ни одного вопроса";
    // The reason for the question comes first and the summary after it, on a line of its own. With
    // no question left to write, the code is 2 and not 1, and no empty output file may appear.
    QTest::newRow("no question GIFT can hold")
        << QStringList{"one.tst", "out.gift"}
        << "one.tst: Вопрос 1: вопрос пропущен: у него один вариант ответа, а в формате GIFT "
           "такой вопрос стал бы вопросом с кратким ответом\nНи один вопрос из файла «one.tst» нельзя "
           "записать в формате GIFT; файл «out.gift» не записан.";
    QTest::newRow("no question Aiken can hold")
        << QStringList{"one.tst", "out.txt"}
        << "one.tst: Вопрос 1: вопрос пропущен: у него один вариант ответа, а в формате Aiken у "
           "вопроса их не меньше двух\nНи один вопрос из файла «one.tst» нельзя записать в формате "
           "Aiken; файл «out.txt» не записан.";
    QTest::newRow("an Aiken question of one variant")
        << QStringList{"one.txt", "out.gift"}
        << "one.txt: Строка 1 «Q»: вопрос пропущен: в нём один вариант ответа, а вопросу теста "
           "нужно не меньше двух\nВ файле «one.txt» нет ни одного вопроса";
}

void TestConvert::refused()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, reason);

    const Run r = convert(arguments);
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.contains(reason), qPrintable(r.err));
    // The folder must hold exactly the seven files init() wrote, in entryList()'s order by name. A
    // file added to init() has to be added here too. The extra parentheses keep the commas in the
    // braces from splitting the macro's arguments.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
             (QStringList{"broken.gift", "empty.gift", "in.gift", "in.tst", "one.tst", "one.txt",
                          "short.tst"}));
}

void TestConvert::giftToTestLeavesOutWithReasons()
{
    const Run r = convert({"in.gift", "out.tst", "--minutes", "20"});
    QCOMPARE(r.exitCode, 1);
    // The program ends its output with a line break, which would leave an empty last part without
    // SkipEmptyParts.
    QCOMPARE(r.err.split('\n', Qt::SkipEmptyParts),
             (QStringList{"in.gift: Строка 6 «Земля круглая?»: вопрос пропущен: это вопрос «верно или неверно», а в "
                          "тесте бывают только вопросы с одним верным вариантом из нескольких",
                          "Перенесено вопросов: 2 из 3."}));

    TTest t = zeroRecord<TTest>();
    readTest(path("out.tst"), t);
    QCOMPARE(int(t.VsegoVopros), 2);
    QCOMPARE(int(t.Kol), 2);
    QCOMPARE(int(t.KolMin), 20);
    QCOMPARE(t.NameTest.text(), QStringLiteral("Физика"));
    QCOMPARE(t.vopros(1).Vopros.text(), QStringLiteral("Сила тока измеряется в"));
    // The right answer is stored counting from 1: амперах is the first variant here, and ом the
    // second in the question below.
    QCOMPARE(t.vopros(1).PravOtvet, 1);
    QCOMPARE(t.vopros(1).Variant3.text(), QStringLiteral("омах"));
    // The third question of the file moves up to place 2, as the one left out must not leave a
    // gap.
    QCOMPARE(t.vopros(2).Vopros.text(), QStringLiteral("Единица сопротивления?"));
    QCOMPARE(t.vopros(2).PravOtvet, 2);
    QVERIFY(t.vopros(2).Variant3.isEmpty());
    // The first unused place must be zero in all its bytes, so no remains of other questions get
    // into the file.
    QCOMPARE(bytesOf(t.vopros(3)), bytesOf(zeroRecord<TVopros>()));
}

void TestConvert::testToGiftToTestKeepsEveryQuestion()
{
    // The program works on a copy, so the sample test that ships with it cannot be changed by a
    // run.
    QVERIFY(QFile::copy(QStringLiteral(LAB_PROGRAM_DIR "/Tests/Demo.tst"), path("Demo.tst")));
    Run r = convert({"Demo.tst", "demo.gift"});
    QCOMPARE(r.exitCode, 0);
    // The picture of question 3 is reported as lost, but the question itself is carried over, so
    // the code stays 0 and the count 14 of 14.
    QVERIFY2(r.err.contains("Demo.tst: Вопрос 3: вопрос с рисунком"), qPrintable(r.err));
    QVERIFY(r.err.endsWith("Перенесено вопросов: 14 из 14.\n"));
    QVERIFY(fileBytes(path("demo.gift")).startsWith("$CATEGORY: Пробный тест\r\n"));

    // The minutes are not in the GIFT file and must be given again. They have to equal those of
    // Demo.tst, or the comparison of bytes 1 to 33 below fails.
    r = convert({"demo.gift", "again.tst", "--minutes", "15"});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.err, QStringLiteral("Перенесено вопросов: 14 из 14.\n"));
    const QByteArray demo = fileBytes(path("Demo.tst"));
    const QByteArray again = fileBytes(path("again.tst"));
    QCOMPARE(again.size(), 102756);
    QCOMPARE(again.mid(1, 33), demo.mid(1, 33)); // count, name, minutes
    // Byte 0 is checked by its value and not against Demo.tst, and bytes 34 and 35 are not
    // compared. From byte 36 on, the files must agree to the end.
    QCOMPARE(quint8(again.at(0)), quint8(14));   // Kol: every question
    QCOMPARE(again.mid(36), demo.mid(36));
}

// The options are used for both directions. They decide the format of the .txt file alone: in the
// last row in.gift is still read, and back.gift still written, as GIFT.
void TestConvert::txtIsAikenUnlessToldGift_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("start"); // of the output
    QTest::newRow("Aiken") << QStringList{} << QByteArray("Сила тока измеряется в\r\nA. амперах\r\n");
    QTest::newRow("GIFT") << QStringList{"--format", "gift"} << QByteArray("$CATEGORY: Физика\r\n");
    QTest::newRow("GIFT, one word") << QStringList{"--format=GIFT"} << QByteArray("$CATEGORY: Физика\r\n");
    QTest::newRow("Aiken, said so") << QStringList{"--format", "aiken"} << QByteArray("Сила тока");
}

void TestConvert::txtIsAikenUnlessToldGift()
{
    QFETCH(QStringList, options);
    QFETCH(QByteArray, start);

    // A .txt file is read in the format it was written in.
    const Run r = convert(QStringList{"in.gift", "out.txt"} + options);
    // The first run leaves out the true/false question and gives 1. The way back starts from the
    // two that remain, loses nothing and gives 0.
    QCOMPARE(r.exitCode, 1);
    QVERIFY(fileBytes(path("out.txt")).startsWith(start));
    const Run back = convert(QStringList{"out.txt", "back.gift"} + options);
    QCOMPARE(back.exitCode, 0);
    // Ом belongs to the third question of the input, now numbered 2, since the output numbers what
    // was carried over.
    QVERIFY(fileBytes(path("back.gift")).contains("::Вопрос 2::Единица сопротивления? {\r\n~ампер\r\n=ом\r\n}"));
}

void TestConvert::minutesAtTheEdges_data()
{
    QTest::addColumn<QString>("minutes");
    QTest::addColumn<int>("stored");
    QTest::newRow("0") << "0" << 0;
    QTest::newRow("255") << "255" << 255;
}

void TestConvert::minutesAtTheEdges()
{
    QFETCH(QString, minutes);
    QFETCH(int, stored);

    QCOMPARE(convert({"in.gift", "out.tst", "--minutes", minutes}).exitCode, 1);
    // Byte 33 holds the minutes. Without quint8, 255 would read as -1 where char is signed.
    QCOMPARE(int(quint8(fileBytes(path("out.tst")).at(33))), stored);
}

// Unfit characters are removed before the name is cut. Taking out × leaves two blanks and 42
// characters become 30, ending in «н»; cutting first would have ended the name at «длинное». The
// name is changed with notes but no question is lost, so the code is 0.
void TestConvert::nameFittedToTheTest()
{
    writeBytes(path("name.gift"), "$CATEGORY: Физика × химия: очень длинное название темы\r\n\r\nQ {=a ~b}\r\n");
    const Run r = convert({"name.gift", "name.tst", "--minutes", "5"});
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.err.contains("убраны знаки, которых нет в кодировке Windows-1251: «×»"), qPrintable(r.err));
    QVERIFY2(r.err.contains("сокращено до 30 знаков: «Физика  химия: очень длинное н»"), qPrintable(r.err));
    TTest t = zeroRecord<TTest>();
    readTest(path("name.tst"), t);
    QCOMPARE(t.NameTest.text(), QStringLiteral("Физика  химия: очень длинное н"));
}

void TestConvert::refusesToWriteOverItsInput_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("output"); // DIR is the folder's name
    QTest::addColumn<QString>("link"); // "symbolic" or "hard": output made a link to input
    QTest::addColumn<QStringList>("options");

    QTest::newRow("the same name") << "in.gift" << "in.gift" << "" << QStringList{};
    // DIR is replaced with the folder's name at run time, as the temporary folder is called
    // something else each time.
    QTest::newRow("the same file by another path") << "in.gift" << "../DIR/./in.gift" << "" << QStringList{};
    // The format is given because a .txt name would otherwise mean Aiken.
    QTest::newRow("a symbolic link") << "in.gift" << "link.txt" << "symbolic" << QStringList{"--format", "gift"};
    QTest::newRow("a hard link") << "in.gift" << "hard.gift" << "hard" << QStringList{};
    // in.tst also holds no question, and the minutes are given to rule out that refusal. The
    // message about the same file is the one that must be told.
    QTest::newRow("a test onto itself") << "in.tst" << "in.tst" << "" << QStringList{"--minutes", "5"};
}

void TestConvert::refusesToWriteOverItsInput()
{
    QFETCH(QString, input);
    QFETCH(QString, output);
    QFETCH(QString, link);
    QFETCH(QStringList, options);

    output.replace("DIR", QFileInfo(m_dir->path()).fileName());
    // The local variable link hides the function of that name, so the hard link below is made with
    // ::link.
    if (link == "symbolic")
        QVERIFY(QFile::link(path(input), path(output)));
    else if (link == "hard")
        QCOMPARE(::link(QFile::encodeName(path(input)).constData(), QFile::encodeName(path(output)).constData()), 0);
    // Taken after the link is made and before the run, to prove that refusing did not touch the
    // contents.
    const QByteArray before = fileBytes(path(input));

    const Run r = convert(QStringList{input, output} + options);
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.contains("один и тот же файл"), qPrintable(r.err));
    QVERIFY2(r.err.contains("Файл не изменён."), qPrintable(r.err));
    QCOMPARE(fileBytes(path(input)), before);
    QCOMPARE(QFileInfo(path(input)).isSymLink(), false);
}

// A text without an answer block is reported but does not count as a loss: the code stays 0, the
// total is 1 of 1, and descriptions have a count of their own at the end.
void TestConvert::descriptionsAreNoQuestionsLeftOut()
{
    writeBytes(path("intro.gift"), "Прочитайте и ответьте.\r\n\r\nQ {=a ~b}\r\n");
    const Run r = convert({"intro.gift", "intro.txt"});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.err.split('\n', Qt::SkipEmptyParts),
             (QStringList{"intro.gift: Строка 1 «Прочитайте и ответьте.»: описание (текст без "
                          "вариантов ответа в фигурных скобках { }) пропущено: это не вопрос",
                          "Перенесено вопросов: 1 из 1. Описаний без вопроса не перенесено: 1."}));
}

QTEST_GUILESS_MAIN(TestConvert)
#include "tst_convert.moc"
