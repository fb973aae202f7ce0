// Itogi on the command line: no display, the exports, the summary on
// standard error, and the exit codes 0, 1 and 2.

#include "CsvExport.h"
#include "Headless.h"
#include "ItogiProcess.h"
#include "Loader.h"
#include "WindowFixture.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace journal;

// Runs the Itogi program as a child process on a folder of results and tests built anew for each
// case, then checks its exit code, its two output streams and the files it leaves. The usual path
// is: init() lays out the folders, a case may add records, permissions or settings, run() starts
// the program, and the returned ItogiRun is compared with the expected text. Expected CSV content
// comes either from literals or from the same loading and export functions called in this process.
// The summary's wording is checked by a direct call, without a child process.
class TestJournalHeadless : public QObject {
    Q_OBJECT
private slots:
    void init();
    void badArguments_data();
    void badArguments();
    void help();
    void folderThatIsNotThere();
    void writesWithoutADisplay();
    void programFolderByDefault();
    void gradesAndWorkbook();
    void workbookAlone();
    void outputThatCannotBeWritten_data();
    void outputThatCannotBeWritten();
    void outputRefusedByTheSystem();
    void unreadableResultIsSkipped();
    void unreadableFolderIsNamed();
    void summaryWordsAgreeWithTheirNumbers_data();
    void summaryWordsAgreeWithTheirNumbers();
    void rememberedPickIsUsed();

private:
    QString path(const QString &relative) const { return m_dir->filePath(relative); }
    // Settings are always looked for under the fixture's own config folder, so a pick or threshold
    // remembered by the real user cannot change a result. With asNobody the program is to run as
    // the unprivileged user, which the permission cases depend on.
    ItogiRun run(const QStringList &arguments, bool asNobody = false)
    {
        return runItogi(arguments, path("config"), asNobody);
    }
    // The folders and files of the fixture open to the unprivileged user.
    void openToEveryone();

    // Owns the folder on disk: replacing or destroying the object removes the whole tree.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Qt Test calls this before every test function and every data row, so no case sees the files or
// modes left by another. Only out is made empty; prog holds the results and tests to be read.
void TestJournalHeadless::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    makeProgramFolders(path("prog"));
    writeClassFolder(path("prog"));
    QDir().mkpath(path("out"));
}

// Call this after the files are written and before any mode is narrowed, because it resets every
// entry below the root to 0755 or 0644.
void TestJournalHeadless::openToEveryone()
{
    // The iterator lists what lies below the folder but not the folder itself, which therefore
    // gets its own chmod: QTemporaryDir makes it accessible to its owner alone, and another user
    // could not pass through it.
    QDirIterator it(m_dir->path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    ::chmod(QFile::encodeName(m_dir->path()).constData(), 0755);
    while (it.hasNext()) {
        // next() has to come before fileInfo(), which describes the entry just stepped to. Folders
        // need the execute bit to be entered, files do not.
        const QString p = it.next();
        ::chmod(QFile::encodeName(p).constData(), it.fileInfo().isDir() ? 0755 : 0644);
    }
}

void TestJournalHeadless::badArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");

    QTest::newRow("no output") << QStringList{"--tests", "T"} << "Itogi: не указан ни --csv ФАЙЛ, ни --xlsx ФАЙЛ";
    QTest::newRow("csv without a file") << QStringList{"--csv"} << "Itogi: после --csv нужно имя файла";
    // The forms "--csv FILE" and "--csv=FILE" count as the same option, so mixing them is still a
    // repetition.
    QTest::newRow("csv twice") << QStringList{"--csv", "a.csv", "--csv=b.csv"} << "Itogi: --csv указан дважды";
    QTest::newRow("unknown option") << QStringList{"--csv", "a.csv", "--all"} << "Itogi: неизвестный параметр --all";
    QTest::newRow("grades ascending") << QStringList{"--csv", "a.csv", "--grades", "50,70,85"}
                                      << "Itogi: пороги оценок «50,70,85» не годятся: нужны три числа от 100 до 0 "
                                         "по убыванию, например 85,70,50";
    QTest::newRow("tests without a folder") << QStringList{"--csv", "a.csv", "--tests"}
                                            << "Itogi: после --tests нужна папка";
}

void TestJournalHeadless::badArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    // The program starts in out, so a relative name such as a.csv would land there; the empty
    // listing below then proves that nothing was written before the arguments were refused.
    const ItogiRun r = runItogi(arguments, path("config"), false, QStringLiteral(ITOGI_PATH), path("out"));
    QCOMPARE(r.exitCode, 2);
    QCOMPARE(r.errLines().value(0), error);
    QVERIFY(r.err.contains(QStringLiteral("Использование: Itogi [--csv ФАЙЛ] [--xlsx ФАЙЛ] [--tests ПАПКА]... "
                                          "[--grades 85,70,50] [ПАПКА]...")));
    QCOMPARE(r.out, QString());
    QCOMPARE(QDir(path("out")).entryList(QDir::Files), QStringList());
}

void TestJournalHeadless::help()
{
    // Help that was asked for goes to standard output with code 0, while the same usage text after
    // an error goes to standard error with code 2.
    const ItogiRun r = run({QStringLiteral("--help")});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.startsWith(QStringLiteral("Использование: Itogi [--csv ФАЙЛ]")));
    QVERIFY(r.out.contains(QStringLiteral("2 — ошибка в аргументах")));
    QCOMPARE(r.err, QString());
}

void TestJournalHeadless::folderThatIsNotThere()
{
    // Everything but stick exists, so the refusal can only come from that folder. One absent
    // folder stops the whole run: the CSV is not written even though prog/Rezult could be read.
    const ItogiRun r = run({QStringLiteral("--csv"), path("out/j.csv"), QStringLiteral("--tests"), path("prog/Tests"),
                            path("prog/Rezult"), path("stick")});
    QCOMPARE(r.exitCode, 2);
    QCOMPARE(r.errLines().value(0), QStringLiteral("Папки нет: ") + path("stick"));
    QVERIFY(r.err.contains(QStringLiteral("Использование: Itogi")));
    QVERIFY(!QFileInfo::exists(path("out/j.csv")));
}

void TestJournalHeadless::writesWithoutADisplay()
{
    const ItogiRun r = run({QStringLiteral("--csv"), path("out/j.csv"), QStringLiteral("--tests"), path("prog/Tests"),
                            path("prog/Rezult")});
    QCOMPARE(r.exitCode, 0);
    // The whole of standard error is compared, so an extra line or another order fails too. The
    // numbers add up as 3 read + 2 skipped = 5 files.
    QCOMPARE(r.errLines(), (QStringList{
                               QStringLiteral("Прочитано: 3 результата из 5 файлов, пропущено 2"),
                               path("prog/Rezult/cut.tst") + QStringLiteral(": файл обрезан: 100 байт вместо 1088"),
                               path("prog/Rezult/отчёт.txt") + QStringLiteral(": текстовый файл, а не результат"),
                           }));
    // The expected bytes are made in this process from the same folders, with all attempts and
    // default grades. That comparison would not notice a mistake shared by both sides, so the next
    // check looks for a literal: an attempt fitting two tests is written as ambiguous with both
    // names.
    const Journal j = loadJournal({{path("prog/Rezult")}, {path("prog/Tests")}});
    QCOMPARE(fileBytes(path("out/j.csv")), journalCsv(j, allAttempts(j), Grades{}));
    QVERIFY(fileBytes(path("out/j.csv")).contains(QStringLiteral(";неоднозначно: Химия, Физика;").toUtf8()));
}

void TestJournalHeadless::programFolderByDefault()
{
    // A program folder of its own, with Itogi in it.
    const QString itogi = path("prog/Itogi");
    // No folder is named on this command line, so the program has to find Rezult and Tests beside
    // its own executable; hence the copy inside prog.
    QVERIFY(QFile::copy(QStringLiteral(ITOGI_PATH), itogi));
    // One more record, in a subfolder, raises the counts from 3 of 5 to 4 of 6, which shows that
    // subfolders are read.
    writeRecord(path("prog/Rezult/sub/Зуев.tst"), resultRecord(QStringLiteral("Зуев"), answersTo(chemistry(), {3}, {true})));
    const ItogiRun r = runItogi({QStringLiteral("--csv"), QStringLiteral("j.csv")}, path("config"), false, itogi,
                                path("out"));
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.errLines().value(0), QStringLiteral("Прочитано: 4 результата из 6 файлов, пропущено 2"));
    QVERIFY(QString::fromUtf8(fileBytes(path("out/j.csv"))).contains(QStringLiteral("Зуев;Иван;Иванович;;Химия;")));
}

void TestJournalHeadless::gradesAndWorkbook()
{
    const ItogiRun r = run({QStringLiteral("--tests"), path("prog/Tests"), QStringLiteral("--grades=60,55,50"),
                            QStringLiteral("--xlsx"), path("out/j.xlsx"), QStringLiteral("--csv"), path("out/j.csv"),
                            path("prog/Rezult")});
    QCOMPARE(r.exitCode, 0);
    const QStringList lines = QString::fromUtf8(fileBytes(path("out/j.csv"))).split(QStringLiteral("\r\n"));
    // The mark follows the share of all questions, not of those answered. Here 2 right of 4 is
    // 50,00 and 2 of 3 answered is 66,67; with thresholds 60,55,50 the first gives a 3, exactly on
    // the limit, while the second would give a 5.
    QVERIFY(lines[1].startsWith(
        QStringLiteral("Петров;Пётр;Петрович;;Химия;05.03.2024;10:00:00;0:09:00;3 из 4;2;50,00;66,67;3;")));
    // Again 1 of 4 is 25,00 and gives a 2, although 1 of 2 answered is 50,00 and would have
    // reached a 3.
    QVERIFY(lines[2].contains(QStringLiteral(";2 из 4;1;25,00;50,00;2;")));
    // A workbook is a ZIP archive, which begins with the letters PK; its content is not looked
    // into here.
    const QByteArray xlsx = fileBytes(path("out/j.xlsx"));
    QVERIFY(xlsx.startsWith("PK"));
}

void TestJournalHeadless::workbookAlone()
{
    const ItogiRun r = run({QStringLiteral("--tests"), path("prog/Tests"), QStringLiteral("--xlsx"), path("out/j.xlsx"),
                            path("prog/Rezult")});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(fileBytes(path("out/j.xlsx")).startsWith("PK"));
    QCOMPARE(QDir(path("out")).entryList(QDir::Files), QStringList{"j.xlsx"});
}

void TestJournalHeadless::outputThatCannotBeWritten_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("message");

    // In the messages %1 stands for the full target path and %2 for the fixture's root. The
    // two-argument arg() fills both in one pass, so a percent sign in a path is not taken for a
    // place to fill.
    QTest::newRow("no such folder") << "nowhere/j.csv" << "Файл %1 не записан: папки %2/nowhere нет";
    QTest::newRow("into the results read")
        << "prog/Rezult/j.csv"
        << "Файл %1 не записан: он в папке %2/prog/Rezult, а в папки результатов и тестов программа не пишет";
}

void TestJournalHeadless::outputThatCannotBeWritten()
{
    QFETCH(QString, target);
    QFETCH(QString, message);
    // The snapshots before and after show that a refused write leaves no trace among the results
    // and tests, not even an empty file.
    const QMap<QString, QString> before = folderSnapshot(path("prog"));
    const ItogiRun r = run({QStringLiteral("--csv"), path(target), QStringLiteral("--tests"), path("prog/Tests"),
                            path("prog/Rezult")});
    // Code 1 means that the arguments were good but an output failed; bad arguments give 2.
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.errLines().contains(message.arg(path(target), m_dir->path())), qPrintable(r.err));
    QCOMPARE(folderSnapshot(path("prog")), before);
}

void TestJournalHeadless::outputRefusedByTheSystem()
{
    // A folder the user may read but not write: the CSV is refused; the
    // workbook into a writable folder is still written.
    openToEveryone();
    // This folder is opened after openToEveryone(), which would have set it back to 0755 and shut
    // the other user out.
    QDir().mkpath(path("open"));
    ::chmod(QFile::encodeName(path("open")).constData(), 0777);
    // Under root the program runs as another user, to whom out with mode 0755 is already closed
    // for writing. Otherwise the test's user owns out, and the write bit has to be taken away.
    const bool root = ::geteuid() == 0;
    if (!root)
        ::chmod(QFile::encodeName(path("out")).constData(), 0555);
    const ItogiRun r = run({QStringLiteral("--csv"), path("out/j.csv"), QStringLiteral("--xlsx"), path("open/j.xlsx"),
                            QStringLiteral("--tests"), path("prog/Tests"), path("prog/Rezult")},
                           true);
    ::chmod(QFile::encodeName(path("out")).constData(), 0755);
    // The mode of out is restored before the first check, since a failed check leaves the function
    // at once. One output refused is enough for code 1, even though the other was written.
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.errLines().contains(QStringLiteral("Файл %1 не записан: нет прав на запись в папку %2")
                                       .arg(path("out/j.csv"), path("out"))),
             qPrintable(r.err));
    QVERIFY(!QFileInfo::exists(path("out/j.csv")));
    QVERIFY(fileBytes(path("open/j.xlsx")).startsWith("PK"));
}

void TestJournalHeadless::unreadableResultIsSkipped()
{
    // The record itself is a good one, so only the mode 0 set below keeps it out; that mode stops
    // the file's owner as well, unless the owner is root.
    writeRecord(path("prog/Rezult/closed.tst"), resultRecord(QStringLiteral("Закрытый"), answersTo(chemistry(), {1}, {true})));
    openToEveryone();
    ::chmod(QFile::encodeName(path("prog/Rezult/closed.tst")).constData(), 0);
    ::chmod(QFile::encodeName(path("out")).constData(), 0777);
    const ItogiRun r = run({QStringLiteral("--csv"), path("out/j.csv"), QStringLiteral("--tests"), path("prog/Tests"),
                            path("prog/Rezult")},
                           true);
    // A skipped result is reported but is no failure. The closed file still counts among the
    // files: 3 read + 3 skipped = 6.
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.errLines().value(0), QStringLiteral("Прочитано: 3 результата из 6 файлов, пропущено 3"));
    QVERIFY(r.errLines().contains(path("prog/Rezult/closed.tst") + QStringLiteral(": нет прав на чтение файла")));
    QVERIFY(!fileBytes(path("out/j.csv")).contains(QStringLiteral("Закрытый").toUtf8()));
}

// A folder the user may not read is named with the reason, not passed over.
void TestJournalHeadless::unreadableFolderIsNamed()
{
    QDir().mkpath(path("prog/Rezult/9А"));
    writeRecord(path("prog/Rezult/9А/Закрытый_09-00-00.tst"),
                resultRecord(QStringLiteral("Закрытый"), answersTo(chemistry(), {1}, {true})));
    // Mode 0700 has to come after this call. It shuts out other users but not the owner, so the
    // folder is unreadable to the program only when the test runs as root and starts it as someone
    // else.
    openToEveryone();
    ::chmod(QFile::encodeName(path("prog/Rezult/9А")).constData(), 0700);
    ::chmod(QFile::encodeName(path("out")).constData(), 0777);
    const ItogiRun r = run({QStringLiteral("--csv"), path("out/j.csv"), QStringLiteral("--tests"), path("prog/Tests"),
                            path("prog/Rezult")},
                           true);
    QCOMPARE(r.exitCode, 0);
    if (::geteuid() == 0) { // as another user; root reads every folder
        QVERIFY2(r.errLines().contains(QStringLiteral("Папку %1 прочитать нельзя: нет прав на чтение папки")
                                           .arg(path("prog/Rezult/9А"))),
                 qPrintable(r.err));
        QVERIFY(!fileBytes(path("out/j.csv")).contains(QStringLiteral("Закрытый").toUtf8()));
    }
}

void TestJournalHeadless::summaryWordsAgreeWithTheirNumbers_data()
{
    QTest::addColumn<int>("results");
    QTest::addColumn<int>("files");
    QTest::addColumn<int>("skipped");
    QTest::addColumn<QString>("said");
    // The Russian words change with the number: 1 and 21 take the singular, 4 takes its own form,
    // 11 and 0 the plural. For files, after "из", 1 and 21 share one form and the rest another.
    QTest::newRow("1 of 1") << 1 << 1 << 0 << "Прочитано: 1 результат из 1 файла, пропущено 0";
    QTest::newRow("4 of 9") << 4 << 9 << 5 << "Прочитано: 4 результата из 9 файлов, пропущено 5";
    QTest::newRow("11 of 21") << 11 << 21 << 10 << "Прочитано: 11 результатов из 21 файла, пропущено 10";
    QTest::newRow("21 of 112") << 21 << 112 << 91 << "Прочитано: 21 результат из 112 файлов, пропущено 91";
    QTest::newRow("none") << 0 << 0 << 0 << "Прочитано: 0 результатов из 0 файлов, пропущено 0";
}

void TestJournalHeadless::summaryWordsAgreeWithTheirNumbers()
{
    QFETCH(int, results);
    QFETCH(int, files);
    QFETCH(int, skipped);
    QFETCH(QString, said);
    QCOMPARE(readingSummary(results, files, skipped), said);
}

void TestJournalHeadless::rememberedPickIsUsed()
{
    // The pick made in the window lies in the user's settings of the program.
    const Journal j = loadJournal({{path("prog/Rezult")}, {path("prog/Tests")}});
    // The key is taken from the loaded journal so that the setting's name matches what the program
    // computes for the same record.
    QByteArray ivanov;
    for (const Attempt &a : j.attempts) {
        if (a.fam == QStringLiteral("Иванов"))
            ivanov = a.recordKey;
    }
    {
        // The inner block matters: QSettings writes its values to disk at the latest when
        // destroyed, and the file must be complete before the program starts.
        QSettings settings(path("config/LabTesting/Itogi.ini"), QSettings::IniFormat);
        // A pick is stored as the test's key, not its place in the catalog. Place 1 is Физика
        // here, as the CSV shows below.
        settings.setValue(QStringLiteral("choices/") + QString::fromLatin1(ivanov),
                          QString::fromLatin1(j.catalog.at(1).key));
        settings.setValue(QStringLiteral("marks/five"), 50.0);
        settings.setValue(QStringLiteral("marks/four"), 45.0);
        settings.setValue(QStringLiteral("marks/three"), 40.0);
    }
    const ItogiRun r = run({QStringLiteral("--csv"), path("out/j.csv"), QStringLiteral("--tests"), path("prog/Tests"),
                            path("prog/Rezult")});
    QCOMPARE(r.exitCode, 0);
    const QString csv = QString::fromUtf8(fileBytes(path("out/j.csv")));
    QVERIFY(csv.contains(QStringLiteral("Иванов;Иван;Иванович;;Физика;")));
    // The field is in quotes because it contains the semicolon that separates fields.
    QVERIFY(csv.contains(QStringLiteral(";\"завершена на 2 из 4 вопросов, в отчёте ученика 50,00 % (от данных ответов); "
                                        "тест выбран учителем из: Химия, Физика\";")));
    // With no --grades given, the stored thresholds 50, 45 and 40 apply: 50,00 reaches the first
    // and gives a 5.
    QVERIFY(csv.contains(QStringLiteral(";50,00;66,67;5;"))); // the threshold set in the window
}

// The test itself needs no display either: this macro creates a QCoreApplication only.
QTEST_GUILESS_MAIN(TestJournalHeadless)
#include "tst_journal_headless.moc"
