// The journal's window, offscreen: reading the program folder, filters, the
// pick among fitting tests, folders added and removed, exports through the
// dialog seams, the attempt in detail, marks, charts, and folders left untouched.

#include "AnalysisPanel.h"
#include "AttemptDialog.h"
#include "ChartBox.h"
#include "ChartsPanel.h"
#include "CsvExport.h"
#include "FileDialog.h"
#include "GradesDialog.h"
#include "GraphicsModule.h"
#include "JournalFilter.h"
#include "JournalModel.h"
#include "JournalSettings.h"
#include "MessageBox.h"
#include "Printing.h"
#include "ProgramDir.h"
#include "QuestionModel.h"
#include "QuestionPicture.h"
#include "SkippedModel.h"
#include "SourceWatcher.h"
#include "FolderState.h"
#include "Ticker.h"
#include "WindowFixture.h"

#include <QAbstractBarSeries>
#include <QBarSet>
#include <QChart>
#include <QGraphicsTextItem>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QApplication>
#include <QScrollBar>
#include <QStackedWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QThreadPool>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

using namespace journal;

namespace {

// The texts a chart shows (its title and the axes' labels), once it is laid out.
QStringList chartTexts(const QGraphicsItem *item)
{
    QStringList texts;
    // Walks the whole tree of graphics items, since titles and axis labels lie at different
    // depths. The result is empty until Qt has laid out the chart, so callers wait for it.
    for (const QGraphicsItem *child : item->childItems()) {
        // Hidden texts are passed over, but their children are still visited by the recursion
        // below.
        if (const auto *text = dynamic_cast<const QGraphicsTextItem *>(child); text && text->isVisible())
            texts.append(text->toPlainText());
        texts += chartTexts(child);
    }
    return texts;
}

} // namespace

class TestJournalWindow : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this once, before the first test: it sets what holds for the whole process.
    void initTestCase();
    // Called before each test and each data row, so every one of them starts from a folder and
    // settings of its own.
    void init();
    // Called after each test and each row, also after a failed one.
    void cleanup();

    void readsTheProgramFolder();
    void filters();
    void sortsByAnyColumn();
    void pickAmongFittingTestsIsRemembered();
    void foldersAddedAndRemoved();
    void exportsThroughTheSeam();
    void exportsNeverGoIntoTheFoldersRead();
    void printAndPdf();
    void attemptInDetail();
    void pictureScaledAsTheRunnerDoes();
    void marksFromTheSettingsDialog();
    void fileWrittenOverInPlaceReadByReload();
    void watcherReadsTheFolderThatChanged_data();
    void watcherReadsTheFolderThatChanged();
    void checkpointLeavesTheJournalAlone_data();
    void checkpointLeavesTheJournalAlone();
    void changeWithinOneTickOfTheFolderClockIsRead();
    void changeBeforeTheWatchBeganIsTold_data();
    void changeBeforeTheWatchBeganIsTold();
    void changeAsAReadingEndsKeepsWhatItRead();
    void changesReadAtMostOnceAnInterval();
    void folderMadeAfterTheOpeningIsWatched_data();
    void folderMadeAfterTheOpeningIsWatched();
    void emptyJournalSaysWhereResultsComeFrom();
    void emptyJournalSaysOnlyWhatApplies_data();
    void emptyJournalSaysOnlyWhatApplies();
    void noRowShownIsSaidSo();
    void unreadableFolderNamedWithItsReason_data();
    void unreadableFolderNamedWithItsReason();
    void everyColumnWholeAtTheDefaultSize();
    void longestNamesLeaveEveryColumnOnScreen();
    void attemptOpensAtItsTop();
    void analysisAndCharts();
    void foldersReadStayUntouched();
    void hundredThousandRows();

private:
    // Opens the window on the folders that init() made. Tests check the pointer before using it.
    std::unique_ptr<JournalWindow> openWindow();
    QString path(const QString &relative) const { return m_dir->filePath(relative); }
    // A row of the source model, not of the table as sorted and filtered. It must be mapped
    // through Filter before it can address the view.
    int rowOf(const JournalWindow &w, const QString &fam) const;
    QStringList shownSurnames(const JournalWindow &w) const;

    // Replaced by each init(). Dropping the old object deletes its folder with all files, so a
    // window must not outlive its test.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestJournalWindow::initTestCase()
{
    // The process's default locale; set once so that texts formatted by Qt come out the same on
    // any machine.
    QLocale::setDefault(QLocale(QStringLiteral("ru_RU")));
    // Sends Qt's standard writable locations to test folders, away from the user's own.
    QStandardPaths::setTestModeEnabled(true);
    // The ticker's ticks are sent by the tests themselves, by emitting timeout(). Whether it is
    // active can still be asked, which is how a test sees that polling is on.
    Ticker::setManualForTests(true);
    JournalWindow::setReadChangesEveryForTests(0); // each change read at once
    GraphicsModule::setPath(QStringLiteral(LAB_GRAPHICS_MODULE)); // the build's, not beside this test
}

void TestJournalWindow::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The program folder is set before any window opens, because the window reads Rezult, Tests
    // and Otchety beneath it.
    setProgramDirForTests(m_dir->path());
    makeProgramFolders(m_dir->path());
    // The settings get a file inside the temporary folder, so picks, folders and marks of one test
    // cannot reach the next.
    JournalSettings::setFileForTests(path("settings.ini"));
    // From here on boxes, file dialogs and print previews are recorded instead of shown. A real
    // one would wait for a user and stop the run.
    MessageBox::setTestMode(true);
    FileDialog::setTestMode(true);
    Printing::setTestMode(true);
    // The data the tests count on: the attempts of Петров, Сидорова and Иванов, and two files in
    // Rezult that are no results.
    writeClassFolder(m_dir->path());
}

void TestJournalWindow::cleanup()
{
    QCOMPARE(MessageBox::takeShownTexts(), QStringList()); // no test leaves a box unread
    // These settings are shared by the whole process and would otherwise reach the next test.
    SourceWatcher::setPollEverywhereForTests(false);
    setProgramDirForTests(QString());
    JournalSettings::setFileForTests(QString());
}

std::unique_ptr<JournalWindow> TestJournalWindow::openWindow()
{
    return openJournalWindow();
}

int TestJournalWindow::rowOf(const JournalWindow &w, const QString &fam) const
{
    // Takes the first row with this surname, so the tests give each student a different one. −1
    // tells that there is none.
    for (int r = 0; r < w.Model->rowCount(); ++r) {
        if (w.Model->attempt(r).fam == fam)
            return r;
    }
    return -1;
}

QStringList TestJournalWindow::shownSurnames(const JournalWindow &w) const
{
    QStringList names;
    // Read through the filter, so the names come in the order and number the user sees.
    for (int r = 0; r < w.Filter->rowCount(); ++r)
        names.append(w.Filter->index(r, JournalModel::Fam).data().toString());
    return names;
}

void TestJournalWindow::readsTheProgramFolder()
{
    const auto w = openWindow();
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("Итоги тестирования"));
    QCOMPARE(shownSurnames(*w), (QStringList{"Петров", "Сидорова", "Иванов"}));
    // The fixture returns once the first reading has ended, so the progress bar must be gone
    // already.
    QVERIFY(w->ProgressLoad->isHidden());

    auto cell = [&](int row, int column) { return w->Filter->index(row, column).data().toString(); };
    QCOMPARE(cell(0, JournalModel::Test), QStringLiteral("Химия"));
    QCOMPARE(cell(0, JournalModel::Date), QStringLiteral("05.03.2024"));
    QCOMPARE(cell(0, JournalModel::Time), QStringLiteral("10:00:00"));
    QCOMPARE(cell(0, JournalModel::Duration), QStringLiteral("0:09:00"));
    // Three positions reached of the four questions Химия poses: the fourth counts wrong.
    QCOMPARE(cell(0, JournalModel::Questions), QStringLiteral("3 из 4"));
    QCOMPARE(cell(0, JournalModel::Right), QStringLiteral("2"));
    // Two right of the four questions posed give 50,00. The student's report counts the three
    // questions reached: 2 / 3, or 66,67.
    QCOMPARE(cell(0, JournalModel::Percent), QStringLiteral("50,00"));
    QCOMPARE(cell(0, JournalModel::ReportPercent), QStringLiteral("66,67"));
    // 50 % is exactly the threshold of a 3 with the default marks.
    QCOMPARE(cell(0, JournalModel::Mark), QStringLiteral("3"));
    const QString why = w->Filter->index(0, JournalModel::Percent).data(Qt::ToolTipRole).toString();
    QVERIFY2(why.contains(QStringLiteral("До 1 вопроса ученик не дошёл")), qPrintable(why));
    // Петров ended before the last question: the report's percentage stands in the note,
    // the window keeping its room for the names.
    QVERIFY(w->TableJournal->isColumnHidden(JournalModel::ReportPercent));
    QCOMPARE(cell(0, JournalModel::Note), QStringLiteral("в отчёте 66,67"));
    QCOMPARE(cell(1, JournalModel::Note), QStringLiteral("в отчёте 50,00")); // Сидорова: 2 of 4
    QCOMPARE(cell(1, JournalModel::Test), QStringLiteral("Физика"));
    // Иванов's answers fit both tests, so none is chosen for him until the teacher does.
    QCOMPARE(cell(2, JournalModel::Test), QStringLiteral("неоднозначно"));
    // The table's note in a few words; in full under the table for the current row.
    QCOMPARE(cell(2, JournalModel::Note), QStringLiteral("неоднозначно"));
    w->TableJournal->setCurrentIndex(w->Filter->index(2, 0));
    QVERIFY(w->LabelDetail->text().contains(QStringLiteral("Примечание: неоднозначно: Химия, Физика")));
    QVERIFY(w->LabelDetail->text().contains(path("Rezult/Иванов_12-00-00.tst")));
    // (50 + 25 + 50) / 3 = 41,67. Иванов, whose test is not chosen, enters with the percentage of
    // his record.
    QCOMPARE(w->LabelStatus->text(), QStringLiteral("Показано попыток: 3 из 3; средний процент: 41,67"));

    QCOMPARE(w->Tabs->tabText(3), QStringLiteral("Пропущенные файлы (2)"));
    // The full path is shown, since files of the same name may lie in several folders.
    QCOMPARE(w->Skipped->index(0, SkippedModel::File).data().toString(), path("Rezult/cut.tst"));
    QCOMPARE(w->Skipped->index(0, SkippedModel::Reason).data().toString(),
             QStringLiteral("файл обрезан: 100 байт вместо 1088"));
    QCOMPARE(w->Skipped->index(1, SkippedModel::Reason).data().toString(),
             QStringLiteral("текстовый файл, а не результат"));
    // Local folders are watched by notification: nothing is looked at on a timer.
    QVERIFY(!w->watcher()->ticker()->isActive());
    QCOMPARE(w->watcher()->watchedFolders().size(), 3); // Rezult, Tests and Otchety
    QVERIFY(w->watcher()->watchedFolders().contains(path("Rezult")));

    // While the folders are read the status bar shows how far it got.
    bool shownWhileReading = false;
    // readsAfter runs the action and waits until the reading it causes has ended.
    QVERIFY(readsAfter(*w, [&] {
        w->ActionReload->trigger();
        // Looked at inside the action, right after the trigger: the reading goes on in the
        // background, and once readsAfter returns the bar is hidden again.
        shownWhileReading = w->ProgressLoad->isVisible();
    }));
    QVERIFY(shownWhileReading);
    QVERIFY(w->ProgressLoad->isHidden());
    QCOMPARE(w->Model->rowCount(), 3);
}

void TestJournalWindow::filters()
{
    const auto w = openWindow();
    QVERIFY(w);
    w->ComboTestFilter->setCurrentIndex(w->ComboTestFilter->findText(QStringLiteral("Физика")));
    QCOMPARE(shownSurnames(*w), QStringList{"Сидорова"});
    // The mean follows the rows shown, here Сидорова's 25 % alone.
    QCOMPARE(w->LabelStatus->text(), QStringLiteral("Показано попыток: 1 из 3; средний процент: 25,00"));
    // Attempts without a chosen test have entries of their own, one for several fitting tests and
    // one for none, so they can be found for correcting.
    w->ComboTestFilter->setCurrentIndex(w->ComboTestFilter->findText(QStringLiteral("Тест не выбран (неоднозначно)")));
    QCOMPARE(shownSurnames(*w), QStringList{"Иванов"});
    w->ComboTestFilter->setCurrentIndex(w->ComboTestFilter->findText(QStringLiteral("Тест не найден")));
    QCOMPARE(shownSurnames(*w), QStringList());
    // With no row shown the mean is left out of the line.
    QCOMPARE(w->LabelStatus->text(), QStringLiteral("Показано попыток: 0 из 3"));
    // Entry 0 stands for all tests. Filters add up, so this one is lifted before the dates are
    // tried.
    w->ComboTestFilter->setCurrentIndex(0);

    w->DateFrom->setDate(QDate(2024, 3, 6));
    w->DateTo->setDate(QDate(2024, 3, 7));
    QCOMPARE(shownSurnames(*w).size(), 3); // dates count only when asked for
    // The dates already set begin to count with the tick, without being set again.
    w->CheckDates->setChecked(true);
    QCOMPARE(shownSurnames(*w), (QStringList{"Сидорова", "Иванов"}));
    w->DateTo->setDate(QDate(2024, 3, 6)); // the last day counts whole
    QCOMPARE(shownSurnames(*w), QStringList{"Сидорова"});
    w->CheckDates->setChecked(false);

    // Upper case finds the name as well: the search does not distinguish the case of letters.
    w->EditSearch->setText(QStringLiteral("ИВАН"));
    QCOMPARE(shownSurnames(*w), QStringList{"Иванов"}); // Иван Иванович, not Пётр
    // Each word typed must begin one of the names, in any order, and "е" finds "ё": "петр" matches
    // Пётр and "пет" Петров.
    w->EditSearch->setText(QStringLiteral("петр пет"));
    QCOMPARE(shownSurnames(*w), QStringList{"Петров"});
    // The patronymic is searched too, not just the surname and the name.
    w->EditSearch->setText(QStringLiteral("сергеевна"));
    QCOMPARE(shownSurnames(*w), QStringList{"Сидорова"});
}

void TestJournalWindow::sortsByAnyColumn()
{
    const auto w = openWindow();
    QVERIFY(w);
    w->TableJournal->sortByColumn(JournalModel::Percent, Qt::DescendingOrder);
    // 2 of the 4 questions posed, 1 of 4, 1 of 2 reached (its test not chosen: the record's).
    QCOMPARE(shownSurnames(*w), (QStringList{"Петров", "Иванов", "Сидорова"})); // 50 50 25
    w->TableJournal->sortByColumn(JournalModel::Fam, Qt::AscendingOrder);
    QCOMPARE(shownSurnames(*w), (QStringList{"Иванов", "Петров", "Сидорова"}));
    // Durations are ordered by their length: Петров's nine minutes come last.
    w->TableJournal->sortByColumn(JournalModel::Duration, Qt::AscendingOrder);
    QCOMPARE(shownSurnames(*w), (QStringList{"Иванов", "Сидорова", "Петров"}));
    // Dates are ordered as dates and not as the text shown: 7 March, then 6, then 5.
    w->TableJournal->sortByColumn(JournalModel::Date, Qt::DescendingOrder);
    QCOMPARE(shownSurnames(*w), (QStringList{"Иванов", "Сидорова", "Петров"}));
    w->TableJournal->sortByColumn(JournalModel::Test, Qt::AscendingOrder);
    QCOMPARE(shownSurnames(*w).constFirst(), QStringLiteral("Иванов")); // no test sorts first
}

void TestJournalWindow::pickAmongFittingTestsIsRemembered()
{
    {
        // The window lives in a block of its own, so it is gone before another is opened below, as
        // between two runs of the program.
        const auto w = openWindow();
        QVERIFY(w);
        const int row = rowOf(*w, QStringLiteral("Иванов"));
        const QModelIndex cell = w->Filter->mapFromSource(w->Model->index(row, JournalModel::Test));
        // Only an attempt that fits several tests offers a choice. The next line shows the
        // opposite for an attempt with one test.
        QVERIFY(cell.flags() & Qt::ItemIsEditable);
        QVERIFY(!(w->Filter->mapFromSource(w->Model->index(0, JournalModel::Test)).flags() & Qt::ItemIsEditable));

        w->TableJournal->setCurrentIndex(cell);
        w->TableJournal->edit(cell);
        // The editor is made by the table's delegate when editing starts, so it can only be found
        // by its object name.
        auto *combo = w->TableJournal->findChild<QComboBox *>(QStringLiteral("TestChoice"));
        QVERIFY(combo);
        // The two fitting tests and the entry that takes a choice back.
        QCOMPARE(combo->count(), 3);
        QCOMPARE(combo->itemText(0), QStringLiteral("— не выбран —"));
        combo->setCurrentIndex(combo->findText(QStringLiteral("Физика")));
        // Qt sends activated() only when a user picks an entry, not when code sets the index, so
        // the test sends it itself.
        emit combo->activated(combo->currentIndex());

        // The cell's own index is read again: the choice takes effect in place, without another
        // reading of the folders.
        QCOMPARE(cell.data().toString(), QStringLiteral("Физика"));
        // Физика poses four questions, Иванов reached two: the report's percentage is noted.
        QCOMPARE(cell.siblingAtColumn(JournalModel::Note).data().toString(),
                 QStringLiteral("в отчёте 50,00; тест выбран учителем"));
        QCOMPARE(cell.siblingAtColumn(JournalModel::Note).data(Qt::ToolTipRole).toString(),
                 QStringLiteral("завершена на 2 из 4 вопросов, в отчёте ученика 50,00 % (от данных ответов); "
                                "тест выбран учителем из: Химия, Физика"));
        w->ComboTestFilter->setCurrentIndex(w->ComboTestFilter->findText(QStringLiteral("Физика")));
        // The chosen test counts for the filter as if it had been the only fitting one.
        QCOMPARE(shownSurnames(*w), (QStringList{"Сидорова", "Иванов"}));
    }
    // Read with a QSettings of its own, to see what really reached the file and not what the
    // window keeps in memory.
    QSettings stored(path("settings.ini"), QSettings::IniFormat);
    stored.beginGroup(QStringLiteral("choices"));
    QCOMPARE(stored.childKeys().size(), 1);
    stored.endGroup();

    // The next run knows the pick; taking it back is remembered too.
    const auto again = openWindow();
    QVERIFY(again);
    const int row = rowOf(*again, QStringLiteral("Иванов"));
    QCOMPARE(again->Model->index(row, JournalModel::Test).data().toString(), QStringLiteral("Физика"));
    // −1 stands for no test chosen and makes the attempt ambiguous again.
    QVERIFY(again->Model->setData(again->Model->index(row, JournalModel::Test), -1));
    QCOMPARE(again->Model->index(row, JournalModel::Test).data().toString(), QStringLiteral("неоднозначно"));
    QVERIFY(!again->Model->setData(again->Model->index(0, JournalModel::Test), 0)); // not ambiguous
    QSettings after(path("settings.ini"), QSettings::IniFormat);
    after.beginGroup(QStringLiteral("choices"));
    // A choice taken back leaves no key behind, so the settings do not fill up with empty entries.
    QCOMPARE(after.childKeys(), QStringList());
}

void TestJournalWindow::foldersAddedAndRemoved()
{
    // The stick lies in the temporary folder but outside the folders the program reads by itself,
    // so nothing on it counts until it is added.
    writeRecord(path("stick/class-7b/Орлова.tst"),
                resultRecord(QStringLiteral("Орлова"), answersTo(chemistry(), {4}, {true})));
    writeRecord(path("stick/tests/bio.tst"), testRecord(QStringLiteral("Биология"), 2, {4, 4}));
    writeRecord(path("stick/class-7b/Белов.tst"),
                resultRecord(QStringLiteral("Белов"), answersTo(testRecord(QStringLiteral("Биология"), 2, {4, 4}), {1, 2}, {true, true})));
    {
        const auto w = openWindow();
        QVERIFY(w);
        // There is nothing to remove yet: the program's own folders are not offered for removal.
        QVERIFY(!w->ButtonRemove->isEnabled());
        // The name is laid ready before the action, which then takes it instead of opening a
        // dialog.
        FileDialog::setNextFileName(path("stick"));
        QVERIFY(readsAfter(*w, [&] { w->ActionAddResults->trigger(); }));
        const auto asked = FileDialog::takeRequests();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.constFirst().kind, FileDialog::Kind::Folder);
        QCOMPARE(asked.constFirst().title, QStringLiteral("Добавить папку с результатами"));
        // Three attempts from Rezult and two from the stick; its subfolder class-7b is read along
        // with it.
        QCOMPARE(w->Model->rowCount(), 5);
        // Белов took Биология, and that test is not among the folders read for tests yet, so
        // nothing fits him.
        QCOMPARE(w->Model->attempt(rowOf(*w, QStringLiteral("Белов"))).fits, QList<int>{});
        // The stick's test file is no result: it is listed with its reason.
        QCOMPARE(w->Tabs->tabText(3), QStringLiteral("Пропущенные файлы (3)"));

        FileDialog::setNextFileName(path("stick/tests"));
        QVERIFY(readsAfter(*w, [&] { w->ActionAddTests->trigger(); }));
        // Adding a folder of tests matches the attempts already known as well.
        QCOMPARE(w->Model->index(rowOf(*w, QStringLiteral("Белов")), JournalModel::Test).data().toString(),
                 QStringLiteral("Биология"));
        // One entry for the added results and one for the added tests.
        QCOMPARE(w->MenuRemove->actions().size(), 2);

        // Rezult is read from the start. Adding it again would count its attempts twice, so it is
        // refused with a message.
        FileDialog::setNextFileName(path("Rezult"));
        w->ActionAddResults->trigger();
        QCOMPARE(MessageBox::takeShownTexts(), QStringList{QStringLiteral("Папка %1 уже читается.").arg(path("Rezult"))});
        // Clears the recorded requests. With no name laid ready the next dialog counts as
        // cancelled.
        FileDialog::takeRequests();
        w->ActionAddTests->trigger(); // cancelled: nothing changes
        QCOMPARE(w->MenuRemove->actions().size(), 2);
    }
    {
        const auto w = openWindow(); // remembered across runs
        QVERIFY(w);
        QCOMPARE(w->Model->rowCount(), 5);
        QCOMPARE(w->MenuRemove->actions().constFirst()->text(), QStringLiteral("Результаты: ") + path("stick"));
        // Removing a folder starts a new reading, and Орлова and Белов disappear with their files
        // untouched on the stick.
        QVERIFY(readsAfter(*w, [&] { w->MenuRemove->actions().constFirst()->trigger(); }));
        QCOMPARE(w->Model->rowCount(), 3);
        QCOMPARE(w->MenuRemove->actions().size(), 1);
    }
    const auto w = openWindow();
    QVERIFY(w);
    QCOMPARE(w->Model->rowCount(), 3);
    // The program's own folder comes first. Only the added folder of results was forgotten, the
    // one with tests is still there.
    QCOMPARE(w->sources().testFolders, (QStringList{path("Tests"), path("stick/tests")}));
}

void TestJournalWindow::exportsThroughTheSeam()
{
    const auto w = openWindow();
    QVERIFY(w);
    // An ordinary folder beside those read. The program does not make a missing folder for an
    // export, as the end of this test shows.
    QDir().mkpath(path("out"));
    FileDialog::setNextFileName(path("out/journal.csv"));
    w->ActionCsv->trigger();
    const auto requests = FileDialog::takeRequests();
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.constFirst().kind, FileDialog::Kind::Save);
    QCOMPARE(requests.constFirst().fileName, QStringLiteral("Итоги.csv"));
    QCOMPARE(requests.constFirst().filters, (QList<FileDialog::Filter>{{"Таблица CSV", "*.csv"}}));
    // The file must be, byte for byte, what journalCsv gives for all attempts and the default
    // marks; the window adds nothing of its own.
    QCOMPARE(fileBytes(path("out/journal.csv")), journalCsv(w->Model->journal(), allAttempts(w->Model->journal()), Grades{}));

    // The filter narrows the export; the next dialog opens where the last file went.
    w->EditSearch->setText(QStringLiteral("Сидорова"));
    FileDialog::setNextFileName(path("out/one.csv"));
    w->ActionCsv->trigger();
    // The folder proposed comes from the export just made.
    QCOMPARE(FileDialog::takeRequests().constFirst().folder, path("out"));
    const QStringList lines = QString::fromUtf8(fileBytes(path("out/one.csv"))).split(QStringLiteral("\r\n"));
    // The heading, Сидорова's row and the empty text after the last line end make three.
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines[1].startsWith(QStringLiteral("Сидорова;")));

    FileDialog::setNextFileName(path("out/journal.xlsx"));
    w->ActionXlsx->trigger();
    // An .xlsx file is a ZIP archive, and such an archive begins with the letters PK.
    QVERIFY(fileBytes(path("out/journal.xlsx")).startsWith("PK"));

    FileDialog::setNextFileName(path("missing/journal.csv"));
    w->ActionCsv->trigger();
    QCOMPARE(MessageBox::takeShownTexts(),
             QStringList{QStringLiteral("Файл %1 не сохранён: папки %2 нет.").arg(path("missing/journal.csv"), path("missing"))});
    // No name is laid ready, so the dialog is cancelled. cleanup() would fail the test if a box
    // appeared.
    w->ActionCsv->trigger(); // cancelled
    QVERIFY(!QFileInfo::exists(path("missing")));
}

void TestJournalWindow::exportsNeverGoIntoTheFoldersRead()
{
    const auto w = openWindow();
    QVERIFY(w);
    // Taken before the attempts to save, so that even a file written and removed again in another
    // state would show as a difference at the end.
    const QMap<QString, QString> before = folderSnapshot(path("Rezult"));
    // The second target lies deeper, in a subfolder that does not exist. It must be refused for
    // lying beneath Tests, so the check has to look at the parents too.
    for (const QString &target : {path("Rezult/journal.csv"), path("Tests/x/journal.csv")}) {
        FileDialog::setNextFileName(target);
        w->ActionCsv->trigger();
        const QStringList shown = MessageBox::takeShownTexts();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.constFirst().startsWith(QStringLiteral("Файл не сохранён: папка «")), qPrintable(shown.constFirst()));
        QVERIFY(!QFileInfo::exists(target));
    }
    QCOMPARE(folderSnapshot(path("Rezult")), before);
}

void TestJournalWindow::printAndPdf()
{
    const auto w = openWindow();
    QVERIFY(w);
    w->ActionPrint->trigger();
    // In test mode a preview is recorded by its title. Taking the list also empties it for the
    // next check.
    QCOMPARE(Printing::takePreviewed(), QStringList{QStringLiteral("Итоги тестирования")});

    QDir().mkpath(path("out"));
    FileDialog::setNextFileName(path("out/journal.pdf"));
    w->ActionPdf->trigger();
    const QByteArray pdf = fileBytes(path("out/journal.pdf"));
    QVERIFY(pdf.startsWith("%PDF"));
    // The signature alone could come from a file without pages; the size shows that something was
    // drawn.
    QVERIFY(pdf.size() > 1000);

    AttemptDialog *d = w->openAttempt(rowOf(*w, QStringLiteral("Петров")));
    QCOMPARE(d->windowTitle(), QStringLiteral("Попытка: Петров Пётр Петрович"));
    QTest::mouseClick(d->ButtonPrint, Qt::LeftButton);
    QCOMPARE(Printing::takePreviewed(), QStringList{QStringLiteral("Попытка: Петров Пётр Петрович")});
    FileDialog::setNextFileName(path("out/petrov.pdf"));
    QTest::mouseClick(d->ButtonPdf, Qt::LeftButton);
    // The request for the journal's PDF is still in the list, so the last one is the attempt's.
    // The name proposed holds surname, name and date.
    QCOMPARE(FileDialog::takeRequests().last().fileName, QStringLiteral("Петров Пётр 05.03.2024.pdf"));
    QVERIFY(fileBytes(path("out/petrov.pdf")).startsWith("%PDF"));
    d->close();
}

void TestJournalWindow::attemptInDetail()
{
    // Questions 7 and 9 do not exist in tests of four questions, so this attempt fits none of
    // them.
    writeRecord(path("Rezult/Лосев.tst"), resultRecord(QStringLiteral("Лосев"), {{7, 2, true}, {9, 1, false}}));
    const auto w = openWindow();
    QVERIFY(w);
    AttemptDialog *d = w->openAttempt(rowOf(*w, QStringLiteral("Петров")));
    const QString text = d->BrowserAttempt->toPlainText();
    // Position 2: question 3 (key 3) answered right; position 3: question 4 (key 4), variant 1 chosen.
    for (const char *expected : {"Тест: Химия", "Окончен 05.03.2024 в 10:00:00, длительность 0:09:00",
                                 "Ответов: 3 из 4, верно: 2, процент: 50,00, в отчёте: 66,67, оценка: 3", "Вопрос 3. Вопрос 3",
                                 "Выбран вариант 3: 3.3", "Верный вариант 4: 4.4", "Выбран вариант 1: 4.1",
                                 "неверно"}) {
        // The pointer to the expected text is given as the message, so a failure names the words
        // that are missing.
        QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
    }
    // The questions follow the order in which they were posed.
    QVERIFY(text.indexOf(QStringLiteral("Вопрос 1.")) < text.indexOf(QStringLiteral("Вопрос 3.")));
    QVERIFY(d->BrowserAttempt->toHtml().contains(QStringLiteral("#1a7f1a"))); // right in green
    QVERIFY(d->BrowserAttempt->toHtml().contains(QStringLiteral("#c01010"))); // wrong in red
    d->close();

    AttemptDialog *unknown = w->openAttempt(rowOf(*w, QStringLiteral("Лосев")));
    // Without a test there are no texts to show: the page falls back to the numbers in the record
    // and to its own marks of right and wrong.
    const QString numbers = unknown->BrowserAttempt->toPlainText();
    QVERIFY(numbers.contains(QStringLiteral("Тест не найден")));
    QVERIFY(numbers.contains(QStringLiteral("Вопрос 7. Выбран вариант 2. верно")));
    QVERIFY(numbers.contains(QStringLiteral("Вопрос 9. Выбран вариант 1. неверно")));
    unknown->close();
}

void TestJournalWindow::pictureScaledAsTheRunnerDoes()
{
    TTest t = testRecord(QStringLiteral("Рисунки"), 2, {2, 3});
    // A question whose text is the name of a picture file shows that picture, looked for in the
    // folder Picture. The second question names a file that is not there.
    t.vopros(1).Vopros.assign(QStringLiteral("схема.jpg"));
    t.vopros(2).Vopros.assign(QStringLiteral("нет такого.jpg"));
    writeRecord(path("Tests/pics.tst"), t);
    QImage photo(600, 300, QImage::Format_RGB32);
    photo.fill(Qt::darkCyan);
    QVERIFY(photo.save(path("Picture/схема.jpg"), "JPEG"));
    // Written before the window opens, so that the first reading finds the test, the picture and
    // the attempt together.
    writeRecord(path("Rezult/Зуев.tst"), resultRecord(QStringLiteral("Зуев"), answersTo(t, {1, 2}, {true, false})));

    const auto w = openWindow();
    QVERIFY(w);
    AttemptDialog *d = w->openAttempt(rowOf(*w, QStringLiteral("Зуев")));
    // The picture is asked from the document under the name its page refers to, the question's
    // number: this is the image really shown, after scaling.
    const QImage shown = d->BrowserAttempt->document()
                             ->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("picture:1")))
                             .value<QImage>();
    QCOMPARE(shown.size(), fittedSize(QSize(600, 300))); // 257 × 128, as in the runner's window
    // A missing picture leaves a line naming the file, so the teacher can see which one to look
    // for.
    QVERIFY(d->BrowserAttempt->toPlainText().contains(QStringLiteral("рисунок «нет такого.jpg» не показан")));
    d->close();
}

void TestJournalWindow::marksFromTheSettingsDialog()
{
    {
        const auto w = openWindow();
        QVERIFY(w);
        w->ActionGrades->trigger();
        // The dialog does not block: the action returns while it is open, and it is found as a
        // child of the window.
        auto *dialog = w->findChild<GradesDialog *>();
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->SpinFive->value(), 85.0);
        dialog->SpinFour->setValue(90);
        dialog->accept();
        // The thresholds contradict each other, so accept() must tell why and keep the dialog open
        // with the values typed.
        QCOMPARE(MessageBox::takeShownTexts().size(), 1); // 90 for a 4 above 85 for a 5
        QVERIFY(dialog->isVisible());
        dialog->SpinFive->setValue(95);
        // Just below Петров's 50 %, so the new mark shows that the threshold was taken over with
        // its fraction.
        dialog->SpinFour->setValue(49.9);
        dialog->SpinThree->setValue(40);
        dialog->accept();
        QVERIFY(!dialog->isVisible());
        // 50 % of the four questions posed: a 4 from 49,9 %.
        QCOMPARE(w->Model->index(rowOf(*w, QStringLiteral("Петров")), JournalModel::Mark).data().toString(),
                 QStringLiteral("4"));
    }
    const auto w = openWindow();
    QVERIFY(w);
    // A new window finds the thresholds in the settings.
    QCOMPARE(w->Model->grades(), (Grades{95, 49.9, 40}));
}

// A file written over in place (a copy over a damaged one) changes no folder,
// so no watch tells of it: "Обновить" reads it.
void TestJournalWindow::fileWrittenOverInPlaceReadByReload()
{
    const auto w = openWindow();
    QVERIFY(w);
    QCOMPARE(w->Model->rowCount(), 3);
    QCOMPARE(w->Tabs->tabText(3), QStringLiteral("Пропущенные файлы (2)"));
    // The inode before writing. The comparison below proves that the same file was filled anew and
    // no entry of the folder replaced, the very case no watch reports.
    const quint64 inode = inodeOf(path("Rezult/cut.tst"));
    writeRecord(path("Rezult/cut.tst"), resultRecord(QStringLiteral("Ершов"), answersTo(physics(), {3}, {false})));
    QCOMPARE(inodeOf(path("Rezult/cut.tst")), inode);
    QVERIFY(readsAfter(*w, [&] { w->ActionReload->trigger(); }));
    // The file moved from the skipped ones to the attempts: one more here, one fewer on the last
    // tab.
    QCOMPARE(w->Model->rowCount(), 4);
    QVERIFY(rowOf(*w, QStringLiteral("Ершов")) >= 0);
    QCOMPARE(w->Tabs->tabText(3), QStringLiteral("Пропущенные файлы (1)"));
}

void TestJournalWindow::watcherReadsTheFolderThatChanged_data()
{
    // The same steps run twice, once for each way of noticing a change. Both must lead to the same
    // journal.
    QTest::addColumn<bool>("polled");
    QTest::newRow("local folder, notified") << false;
    QTest::newRow("network folder, polled by its time of change") << true;
}

void TestJournalWindow::watcherReadsTheFolderThatChanged()
{
    QFETCH(bool, polled);
    // Set before the window is opened, since the watcher decides how to follow a folder when it is
    // given it.
    SourceWatcher::setPollEverywhereForTests(polled);
    const auto w = openWindow();
    QVERIFY(w);
    SourceWatcher *watcher = w->watcher();
    // The clock runs only if there is something to poll, so local folders cost no looks at all.
    QCOMPARE(watcher->ticker()->isActive(), polled);
    QCOMPARE(watcher->polledFolders().size(), polled ? 3 : 0);
    // Notified changes arrive by themselves; polled ones at the next tick.
    auto changes = [&] {
        if (polled)
            emit watcher->ticker()->timeout();
    };

    writeRecord(path("Rezult/Новикова_13-00-00.tst"),
                resultRecord(QStringLiteral("Новикова"), answersTo(physics(), {4}, {true})));
    QVERIFY(readsAfter(*w, changes));
    QCOMPARE(w->Model->rowCount(), 4);
    QVERIFY(rowOf(*w, QStringLiteral("Новикова")) >= 0);

    // A removed file changes the folder as a new one does, and its attempt has to go.
    QVERIFY(QFile::remove(path("Rezult/Петров_10-00-00.tst")));
    QVERIFY(readsAfter(*w, changes));
    QCOMPARE(w->Model->rowCount(), 3);
    QCOMPARE(rowOf(*w, QStringLiteral("Петров")), -1);

    // A class's folder copied in whole: it is read, and watched from then on.
    writeRecord(path("staging/9Б/Орлов_14-00-00.tst"),
                resultRecord(QStringLiteral("Орлов"), answersTo(chemistry(), {1}, {true})));
    // The class's folder is filled elsewhere and renamed into place, so it appears complete in one
    // change of Rezult.
    QVERIFY(QDir().rename(path("staging/9Б"), path("Rezult/9Б")));
    QVERIFY(readsAfter(*w, changes));
    QCOMPARE(w->Model->rowCount(), 4);
    QVERIFY(rowOf(*w, QStringLiteral("Орлов")) >= 0);
    // The new folder must be followed itself: a later file in it changes its own time, not that of
    // Rezult.
    QVERIFY((polled ? watcher->polledFolders() : watcher->watchedFolders()).contains(path("Rezult/9Б")));
    // The folder's mtime can fall within the same tick as the rename: a new second is waited for by no one,
    // the file is simply written under a name of its own.
    writeRecord(path("Rezult/9Б/Зайцев_15-00-00.tst"),
                resultRecord(QStringLiteral("Зайцев"), answersTo(chemistry(), {2}, {true})));
    QVERIFY(readsAfter(*w, changes));
    QCOMPARE(w->Model->rowCount(), 5);
    // The attempt carries the path in the subfolder, as the detail line and the remarks need it.
    QCOMPARE(w->Model->attempt(rowOf(*w, QStringLiteral("Зайцев"))).file(), path("Rezult/9Б/Зайцев_15-00-00.tst"));
}

void TestJournalWindow::checkpointLeavesTheJournalAlone_data()
{
    // The same two rows, notified and polled.
    watcherReadsTheFolderThatChanged_data();
}

// A student's checkpoint renewed after every answer changes the results
// folder, yet nothing the journal shows: the table is neither built again
// nor reset (a selection and a scroll position stay).
void TestJournalWindow::checkpointLeavesTheJournalAlone()
{
    QFETCH(bool, polled);
    SourceWatcher::setPollEverywhereForTests(polled);
    const auto w = openWindow();
    QVERIFY(w);
    SourceWatcher *watcher = w->watcher();
    auto changes = [&] {
        if (polled)
            emit watcher->ticker()->timeout();
    };
    // Watched from after the opening, so the reset that fills the table for the first time does
    // not count.
    QSignalSpy resets(w->Model, &QAbstractItemModel::modelReset);
    QSignalSpy changedFolders(watcher, &SourceWatcher::changed);

    // Written aside under a hidden name and renamed over the one before, as the runner writes it.
    writeFile(path("Rezult/Белова.chk"), QByteArray(3728, '\1'));
    writeFile(path("Rezult/.lab-Cp01aa"), QByteArray(3728, '\2'));
    // rename() replaces the older checkpoint in one step, so the folder changes although the same
    // visible names stand in it.
    QCOMPARE(std::rename(QFile::encodeName(path("Rezult/.lab-Cp01aa")).constData(),
                         QFile::encodeName(path("Rezult/Белова.chk")).constData()),
             0);
    QVERIFY(readsAfter(*w, changes));
    QVERIFY(!changedFolders.isEmpty()); // the folder was read again, and found unchanged
    // The new reading was compared with the journal shown. Being equal, it was dropped without
    // touching the model.
    QCOMPARE(resets.size(), 0);
    QCOMPARE(w->Model->rowCount(), 3);

    // The counterpart: a real result does reset the model, which shows that the spy above would
    // have noticed one.
    writeRecord(path("Rezult/Новикова_13-00-00.tst"),
                resultRecord(QStringLiteral("Новикова"), answersTo(physics(), {4}, {true})));
    QVERIFY(readsAfter(*w, changes));
    QCOMPARE(w->Model->rowCount(), 4);
    QVERIFY(!resets.isEmpty());
}

// On a share whose clock ticks coarsely, a file written within the tick of
// the change just seen leaves the folder's time as it was: a folder seen
// changed is read once more at the next look.
void TestJournalWindow::changeWithinOneTickOfTheFolderClockIsRead()
{
    // Polling compares the folder's time of change, the only way of watching for which a coarse
    // clock matters.
    SourceWatcher::setPollEverywhereForTests(true);
    const auto w = openWindow();
    QVERIFY(w);
    const auto tick = [&] { emit w->watcher()->ticker()->timeout(); };
    const QString rezult = path("Rezult");
    writeRecord(path("Rezult/Новикова_13-00-00.tst"),
                resultRecord(QStringLiteral("Новикова"), answersTo(physics(), {4}, {true})));
    // The time after the first new file, which the next look takes as the folder's last known one.
    const std::int64_t seen = journal::folderChangeTime(rezult);
    QVERIFY(readsAfter(*w, tick));
    QCOMPARE(w->Model->rowCount(), 4);

    writeRecord(path("Rezult/Ершов_13-00-01.tst"),
                resultRecord(QStringLiteral("Ершов"), answersTo(physics(), {4}, {true})));
    // Writing the second file moved the folder's time on. Setting it back leaves nothing to tell
    // the two states apart.
    setChangeTime(rezult, seen); // within the same tick
    // The time is the same as at the last look, yet the folder is read: it had just been seen
    // changed and is due for one more reading.
    QVERIFY(readsAfter(*w, tick));
    QCOMPARE(w->Model->rowCount(), 5);
    QVERIFY(rowOf(*w, QStringLiteral("Ершов")) >= 0);
}

void TestJournalWindow::changeBeforeTheWatchBeganIsTold_data()
{
    watcherReadsTheFolderThatChanged_data();
}

// A result written into a folder after the reading listed it, before the
// folder's watch began: the folder is told changed, and read again.
void TestJournalWindow::changeBeforeTheWatchBeganIsTold()
{
    QFETCH(bool, polled);
    SourceWatcher::setPollEverywhereForTests(polled);
    const QString rezult = path("Rezult"), tests = path("Tests");
    // Nanoseconds since 1970, well in the past, so that any write made now gives a later time.
    const std::int64_t listed = (1700000000LL) * 1000000000; // as the reading listed both
    setChangeTime(rezult, listed);
    setChangeTime(tests, listed);
    // Written after the times were set, so Rezult alone moves on from the time it was listed with,
    // and Tests keeps it.
    writeRecord(path("Rezult/Новикова_13-00-00.tst"),
                resultRecord(QStringLiteral("Новикова"), answersTo(physics(), {4}, {true})));

    // A watcher without a window, so that nothing but its own signal is observed.
    SourceWatcher watcher;
    QSignalSpy changed(&watcher, &SourceWatcher::changed);
    // The last argument gives each folder's time as the reading listed it. Comparing with it
    // closes the gap between the listing and the start of the watch.
    watcher.setFolders({rezult, tests}, {}, {{rezult, listed}, {tests, listed}});
    if (polled)
        emit watcher.ticker()->timeout();
    // The signal may come through the event loop, so the test waits for it. One signal is
    // expected, not one for each folder.
    QTRY_COMPARE(changed.size(), 1);
    // Tests has the time it was listed with and is not named.
    QCOMPARE(changed.at(0).at(0).toStringList(), QStringList{rezult});
}

// A reading ended, its end not told yet, when another change comes: what it
// read is shown, and the change is read after it.
void TestJournalWindow::changeAsAReadingEndsKeepsWhatItRead()
{
    SourceWatcher::setPollEverywhereForTests(true); // the changes are only those told here
    const auto w = openWindow();
    QVERIFY(w);
    SourceWatcher *watcher = w->watcher();
    writeRecord(path("Rezult/Новикова_13-00-00.tst"),
                resultRecord(QStringLiteral("Новикова"), answersTo(physics(), {4}, {true})));
    // The signal is sent by hand in place of the watcher, so the test decides the moment.
    emit watcher->changed({path("Rezult")}); // read at once
    QVERIFY(w->isLoading());
    // Waits for the worker without running the event loop. The result is ready, but the window has
    // not been told.
    QThreadPool::globalInstance()->waitForDone(); // ended; the end waits in the event queue
    // The second change comes in exactly that gap. Dropping the finished reading here would lose
    // Новикова until the next one ended, or for good if changes kept coming.
    QVERIFY(readsAfter(*w, [&] { emit watcher->changed({path("Rezult")}); }));
    QCOMPARE(w->Model->rowCount(), 4);
    QVERIFY(rowOf(*w, QStringLiteral("Новикова")) >= 0);
}

// Changes that follow one another within the interval are read together,
// once the interval has passed: a lesson's checkpoints cost one reading a
// second, not one each.
void TestJournalWindow::changesReadAtMostOnceAnInterval()
{
    // An hour is longer than any test run, so the interval cannot end by itself between the checks
    // below.
    JournalWindow::setReadChangesEveryForTests(60 * 60 * 1000);
    // Restored by a guard, because a failed check leaves the function early and later tests count
    // on changes being read at once.
    const auto restore = qScopeGuard([] { JournalWindow::setReadChangesEveryForTests(0); });
    const auto w = openWindow();
    QVERIFY(w);
    QSignalSpy changedFolders(w->watcher(), &SourceWatcher::changed);
    const auto add = [&](const QString &fam) {
        writeRecord(path("Rezult/%1_13-00-00.tst").arg(fam),
                    resultRecord(fam, answersTo(physics(), {4}, {true})));
    };

    add(QStringLiteral("Новикова")); // the first change after the opening is read at once
    // The action is empty: the notification of the file just written starts the reading.
    QVERIFY(readsAfter(*w, [] {}));
    QCOMPARE(w->Model->rowCount(), 4);

    QSignalSpy loaded(w.get(), &JournalWindow::journalLoaded);
    // Forgets the signals of the first change, so that each wait below stands for a new one.
    changedFolders.clear();
    add(QStringLiteral("Осипова"));
    // Waiting after each file keeps the two from melting into one notification; the point is that
    // two changes make one reading.
    QVERIFY(changedFolders.wait(30000));
    add(QStringLiteral("Павлова"));
    QVERIFY(changedFolders.wait(30000));
    QCoreApplication::processEvents();
    // The window counts as loading while it merely waits, so the user sees that more is to come.
    // The two checks that follow show that nothing has been read yet.
    QVERIFY(w->isLoading()); // waiting for the interval to pass
    QCOMPARE(loaded.size(), 0);
    QCOMPARE(w->Model->rowCount(), 4);

    w->readChangesNow(); // as when the interval has passed
    QVERIFY(loaded.wait(30000));
    // Four attempts before and two new ones. The single signal below shows that they came in
    // together.
    QCOMPARE(w->Model->rowCount(), 6);
    QCOMPARE(loaded.size(), 1); // both in one reading
}

void TestJournalWindow::folderMadeAfterTheOpeningIsWatched_data()
{
    QTest::addColumn<bool>("polled");
    QTest::addColumn<QString>("how");
    // Six rows: three histories of the folder, each for a local and for a network folder.
    for (const bool polled : {false, true}) {
        const char *where = polled ? "network folder" : "local folder";
        QTest::addRow("%s made after the opening", where) << polled << "later";
        QTest::addRow("%s removed, then made again", where) << polled << "again";
        QTest::addRow("%s removed and made again at once", where) << polled << "at once";
    }
}

// The results folder (and the tests' folder) of a new installation may be
// made only after Itogi was opened, and a folder may be removed and made
// again: its results appear at the next look all the same, and from then on
// it is watched as any folder, a local one by the system's notification.
void TestJournalWindow::folderMadeAfterTheOpeningIsWatched()
{
    QFETCH(bool, polled);
    QFETCH(QString, how);
    SourceWatcher::setPollEverywhereForTests(polled);
    const QString rezult = path("Rezult");
    // Both folders are missing when the window opens, as in a new installation.
    if (how == "later") {
        QVERIFY(QDir(rezult).removeRecursively());
        QVERIFY(QDir(path("Tests")).removeRecursively());
    } else if (how == "at once") {
        // Rezult is emptied but kept, so that removing and making it again later changes nothing
        // to show and only the watch is tested.
        for (const QString &f : QDir(rezult).entryList(QDir::Files))
            QVERIFY(QFile::remove(rezult + '/' + f));
    }
    const auto w = openWindow();
    QVERIFY(w);
    SourceWatcher *watcher = w->watcher();
    // The watcher's clock: at each tick it looks at the folders it polls.
    const auto tick = [&] { emit watcher->ticker()->timeout(); };
    const auto changes = [&] {
        if (polled)
            tick();
    };
    const auto add = [&](const QString &fam) {
        writeRecord(path("Rezult/%1_13-00-00.tst").arg(fam), resultRecord(fam, answersTo(physics(), {4}, {true})));
    };

    if (how == "again") {
        QCOMPARE(w->Model->rowCount(), 3);
        // Taken away while being watched: the change is noticed, the attempts go and the watch on
        // the folder is lost.
        QVERIFY(QDir(rezult).removeRecursively());
        QVERIFY(readsAfter(*w, changes));
        QCOMPARE(w->Model->rowCount(), 0);
    }
    if (how == "at once") {
        QCOMPARE(w->Model->rowCount(), 0);
        QVERIFY(QDir(rezult).removeRecursively());
        // The path is the same, but the folder is a new one. A watch tied to the old one would
        // stay silent from here on.
        QVERIFY(QDir().mkpath(rezult));
        QVERIFY(readsAfter(*w, changes)); // read, and nothing to show changed
        QCOMPARE(w->Model->rowCount(), 0);
    } else {
        // Not there: looked at at every tick, wherever it is to be.
        QVERIFY(watcher->ticker()->isActive());
        QVERIFY(watcher->polledFolders().contains(rezult));
        QVERIFY(!watcher->watchedFolders().contains(rezult));
        QCOMPARE(w->StackJournal->currentWidget(), w->LabelEmpty);
        QVERIFY(QDir().mkpath(rezult));
        add(QStringLiteral("Новикова"));
        // Sent by tick and not by changes, because a missing folder is found by looking, local or
        // not.
        QVERIFY(readsAfter(*w, tick));
        QCOMPARE(w->Model->rowCount(), 1);
        QCOMPARE(w->StackJournal->currentWidget(), w->TableJournal);
    }
    if (how == "later") {
        // The tests' folder made too: the result is matched with its test.
        const QModelIndex test = w->Model->index(rowOf(*w, QStringLiteral("Новикова")), JournalModel::Test);
        // Without the folder of tests nothing could be matched, so the test's name must not appear
        // yet.
        QVERIFY(test.data().toString() != QStringLiteral("Физика"));
        writeRecord(path("Tests/phys.tst"), physics());
        QVERIFY(readsAfter(*w, tick));
        // The result itself did not change; the arrival of the test alone matches it.
        QCOMPARE(w->Model->index(rowOf(*w, QStringLiteral("Новикова")), JournalModel::Test).data().toString(),
                 QStringLiteral("Физика"));
    }

    // Watched from then on as any folder: a local one by notification alone.
    QCOMPARE(watcher->watchedFolders().contains(rezult), !polled);
    QCOMPARE(watcher->polledFolders().contains(rezult), polled);
    QCOMPARE(watcher->ticker()->isActive(), polled);
    const int before = w->Model->rowCount();
    add(QStringLiteral("Осипова"));
    // The proof that the new watch works: a local folder tells of this file without a tick.
    QVERIFY(readsAfter(*w, changes));
    QCOMPARE(w->Model->rowCount(), before + 1);
    QVERIFY(rowOf(*w, QStringLiteral("Осипова")) >= 0);
}

void TestJournalWindow::emptyJournalSaysWhereResultsComeFrom()
{
    // Rezult stays but holds no file, not even those that would be listed as skipped.
    for (const QString &f : QDir(path("Rezult")).entryList(QDir::Files))
        QVERIFY(QFile::remove(path("Rezult/") + f));
    const auto w = openWindow();
    QVERIFY(w);
    // A page of its own takes the table's place, so the user does not face empty columns.
    QCOMPARE(w->StackJournal->currentWidget(), w->LabelEmpty);
    const QString text = w->LabelEmpty->text();
    QVERIFY(text.startsWith(QStringLiteral("Результатов пока нет.")));
    // The text names the real folder, so the teacher can compare it with the one the results are
    // written to.
    QVERIFY(text.contains(path("Rezult")));
    QVERIFY(text.contains(QStringLiteral("«Добавить папку…» → «Папку с результатами…»")));
    QVERIFY(!w->LabelDetail->isVisible()); // no row to click
    QVERIFY(!w->LabelUnreadable->isVisible());

    writeRecord(path("Rezult/Новикова_13-00-00.tst"),
                resultRecord(QStringLiteral("Новикова"), answersTo(physics(), {4}, {true})));
    // No click is needed to leave the empty page: the first result written brings the table.
    QVERIFY(readsAfter(*w, [] {}));
    QCOMPARE(w->StackJournal->currentWidget(), w->TableJournal);
    QVERIFY(w->LabelDetail->isVisible());
    // With rows to click the hint returns, though no row is chosen yet.
    QCOMPARE(w->LabelDetail->text(), QStringLiteral("Дважды щёлкните строку, чтобы увидеть попытку подробно."));
}

// Without results, the window says why (no results yet, no folder, only
// files that are no results) and nothing that does not apply.
void TestJournalWindow::emptyJournalSaysOnlyWhatApplies_data()
{
    QTest::addColumn<QString>("keep"); // "": Rezult empty; "skipped": the two files no result; "none": no Rezult
    QTest::addColumn<QStringList>("said");
    QTest::addColumn<QStringList>("notSaid");
    // Each row gives words that must stand in the text and words that must not, so advice meant
    // for another case is caught too.
    QTest::newRow("no result yet") << "" << QStringList{"Результатов пока нет.", "Zorvat записывает результат каждой", "Rezult"}
                                   << QStringList{"Пропущенные файлы", "нет прав", "нет:"};
    QTest::newRow("only files that are no results")
        << "skipped" << QStringList{"Результатов нет: ни один файл", "на вкладке «Пропущенные файлы»"}
        << QStringList{"Результатов пока нет", "нет прав"};
    // Where the folder is missing, the text must not promise that results appear at once.
    QTest::newRow("no results folder")
        << "none" << QStringList{"Результатов пока нет: папки Rezult нет.", "попросите администратора её создать"}
        << QStringList{"Пропущенные файлы", "нет прав", "показывают их здесь сразу"};
}

void TestJournalWindow::emptyJournalSaysOnlyWhatApplies()
{
    QFETCH(QString, keep);
    QFETCH(QStringList, said);
    QFETCH(QStringList, notSaid);
    if (keep == "none") {
        QVERIFY(QDir(path("Rezult")).removeRecursively());
    } else {
        for (const QString &f : QDir(path("Rezult")).entryList(QDir::Files)) {
            // With "" everything goes. With "skipped" the two files that are no results stay, so
            // the folder is not empty but has no attempt.
            if (keep.isEmpty() || (f != QStringLiteral("cut.tst") && f != QStringLiteral("отчёт.txt")))
                QVERIFY(QFile::remove(path("Rezult/") + f));
        }
    }
    const auto w = openWindow();
    QVERIFY(w);
    QCOMPARE(w->StackJournal->currentWidget(), w->LabelEmpty);
    // The path changes with each run, so it is shortened to the folder's name and the expected
    // words can be fixed texts.
    const QString text = w->LabelEmpty->text().replace(path("Rezult"), QStringLiteral("Rezult"));
    for (const QString &words : said)
        QVERIFY2(text.contains(words), qPrintable(words + QStringLiteral(" in: ") + text));
    for (const QString &words : notSaid)
        QVERIFY2(!text.contains(words), qPrintable(words + QStringLiteral(" in: ") + text));
    QVERIFY(text.contains(QStringLiteral("«Добавить папку…» → «Папку с результатами…»")));
    QVERIFY(!w->LabelDetail->isVisible());
    QVERIFY(!w->LabelUnreadable->isVisible());
}

void TestJournalWindow::noRowShownIsSaidSo()
{
    const auto w = openWindow();
    QVERIFY(w);
    const QString hint = QStringLiteral("Дважды щёлкните строку, чтобы увидеть попытку подробно.");
    QCOMPARE(w->LabelDetail->text(), hint);
    w->EditSearch->setText(QStringLiteral("Никто"));
    QCOMPARE(w->Filter->rowCount(), 0);
    // The line under the table tells a filter without matches from a journal without results, for
    // which the empty page is meant.
    QCOMPARE(w->LabelDetail->text(), QStringLiteral("Ни одна попытка не подходит под выбранные тест, даты и поиск."));
    w->EditSearch->clear();
    QCOMPARE(w->LabelDetail->text(), hint);
}

// A folder the user may not read is named with the reason, also where it
// leaves the journal empty. The window runs as another user in a process of
// its own (root reads every folder).
void TestJournalWindow::unreadableFolderNamedWithItsReason_data()
{
    QTest::addColumn<QString>("closed"); // the folder only its owner (root) may read
    QTest::addColumn<bool>("added");     // added in the settings, beside Rezult
    QTest::addColumn<QStringList>("expected");
    // %1 stands for the closed folder, whose path is known only while the test runs; it is filled
    // in there.
    const QString refused = QStringLiteral("Папку %1 прочитать нельзя: нет прав на чтение папки");
    QTest::newRow("the results folder")
        << "Rezult" << false
        << QStringList{"empty " + refused + ". |  | Результаты учеников видны только учителям",
                       "skipped %1 | папка не читается: нет прав на чтение папки"};
    // The other attempts are still shown, and a line of its own names the folder that is missing
    // from them.
    QTest::newRow("a folder added")
        << "collected" << true
        << QStringList{"table 3", "unreadable " + refused + ".",
                       "detail Дважды щёлкните строку, чтобы увидеть попытку подробно.",
                       "skipped %1 | папка не читается: нет прав на чтение папки"};
    QTest::newRow("a folder beneath the results folder")
        << "Rezult/9А" << false
        << QStringList{"table 3", "unreadable " + refused + ".",
                       "skipped %1 | папка не читается: нет прав на чтение папки"};
    // The runner's text reports: only the accounts are missing.
    QTest::newRow("the folder of the text reports")
        << "Otchety" << false
        << QStringList{"table 3", "unreadable " + refused + ".",
                       "skipped %1 | папка не читается: нет прав на чтение папки"};
}

void TestJournalWindow::unreadableFolderNamedWithItsReason()
{
    QFETCH(QString, closed);
    QFETCH(bool, added);
    QFETCH(QStringList, expected);
    // Only root may change to another user, and only root can own the closed folder against that
    // user. Elsewhere the test is skipped, not failed.
    if (::geteuid() != 0)
        QSKIP("another user's view needs root to change to that user (CI runs as root)");
    // Some rows name a folder that does not exist yet; for the others mkpath changes nothing.
    QDir().mkpath(path(closed));
    // A result lies in the closed folder, so its absence from the probe's rows has a cause.
    writeRecord(path(closed + "/Скрытова_09-00-00.tst"),
                resultRecord(QStringLiteral("Скрытова"), answersTo(chemistry(), {1}, {true})));
    if (added) {
        JournalSettings settings;
        settings.setResultFolders({path(closed)});
        // Written out at once, because another process reads the settings file.
        settings.sync();
    }
    // Everything open to the other user but the closed folder.
    QDirIterator it(m_dir->path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    // The iterator gives only what lies beneath, so the temporary folder itself is opened here. Qt
    // makes it for its owner alone.
    QVERIFY(::chmod(QFile::encodeName(m_dir->path()).constData(), 0755) == 0);
    while (it.hasNext()) {
        const QString p = it.next();
        // Folders also need the right to be entered (0755); for files reading is enough (0644).
        QVERIFY(::chmod(QFile::encodeName(p).constData(), it.fileInfo().isDir() ? 0755 : 0644) == 0);
    }
    // After the loop, which had opened this folder with all the others.
    QVERIFY(::chmod(QFile::encodeName(path(closed)).constData(), 0700) == 0);

    QProcess probe;
    // The probe opens the window under the number 65534 and without root's additional groups,
    // which could otherwise still give access. It prints what the window shows.
    probe.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                            QStringLiteral("--clear-groups"), QStringLiteral(LAB_JOURNAL_PROBE),
                                            m_dir->path(), path("settings.ini")});
    QVERIFY(probe.waitForFinished(60000));
    QCOMPARE(probe.exitCode(), 0);
    // Each fact stands on a line of its own: which page is shown, the texts and the skipped files.
    const QStringList said = QString::fromUtf8(probe.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : expected) {
        // The path is filled in only where there is a place for it; QString::arg complains about a
        // text without one.
        const QString wanted = line.contains(QStringLiteral("%1")) ? line.arg(path(closed)) : line;
        // Compared by the beginning of the line, so an expected text may stop before details that
        // do not matter here.
        QVERIFY2(std::any_of(said.cbegin(), said.cend(), [&](const QString &s) { return s.startsWith(wanted); }),
                 qPrintable(wanted + QStringLiteral("\nnot in:\n") + said.join(QLatin1Char('\n'))));
    }
    // "No results yet" would be untrue, as there may be results the user just cannot see.
    for (const QString &line : said)
        QVERIFY2(!line.contains(QStringLiteral("Результатов пока нет")), qPrintable(line));
    // No right to read must not be taken for a folder that is gone; the advice would be a
    // different one.
    QVERIFY(!said.contains(QStringLiteral("skipped ") + path(closed) + QStringLiteral(" | папки нет (носитель вынут или папка удалена)")));
}

// Every text of the table fits its column, and the columns fit the view.
static void checkColumnsWhole(QTableView *view)
{
    // A check that fails in here marks the test as failed but leaves only this function; the
    // caller goes on.
    QAbstractItemModel *model = view->model();
    const QFontMetrics header(view->horizontalHeader()->font());
    int total = 0;
    for (int c = 0; c < model->columnCount(); ++c) {
        if (view->isColumnHidden(c))
            continue;
        const QString title = model->headerData(c, Qt::Horizontal).toString();
        // Eight pixels more than the text, so the title does not touch the edges of its heading.
        QVERIFY2(header.horizontalAdvance(title) + 8 <= view->columnWidth(c), qPrintable(title));
        total += view->columnWidth(c);
        for (int r = 0; r < model->rowCount(); ++r) {
            const QModelIndex index = model->index(r, c);
            // The option describes the cell as the view would: font, width and wrapping. The
            // delegate can then say how much room the text really needs.
            QStyleOptionViewItem option;
            option.initFrom(view->viewport());
            option.font = view->font();
            option.fontMetrics = view->fontMetrics();
            option.rect = QRect(0, 0, view->columnWidth(c), view->rowHeight(r));
            option.textElideMode = view->textElideMode();
            if (view->wordWrap())
                option.features |= QStyleOptionViewItem::WrapText;
            const QSize needed = view->itemDelegateForIndex(index)->sizeHint(option, index);
            // Where rows grow with their text, a long text may take several lines, so its height
            // decides. Otherwise there is one line and the width decides.
            if (view->wordWrap() && view->verticalHeader()->sectionResizeMode(0) == QHeaderView::ResizeToContents) {
                QVERIFY2(needed.height() <= view->rowHeight(r), qPrintable(index.data().toString()));
            } else {
                QVERIFY2(needed.width() <= view->columnWidth(c), qPrintable(index.data().toString()));
            }
        }
    }
    // The columns may each be wide enough and still push the last ones out of sight, so their sum
    // is checked too.
    QVERIFY2(total <= view->viewport()->width(), qPrintable(QString::number(total)));
    QVERIFY(!view->horizontalScrollBar()->isVisible());
}

void TestJournalWindow::everyColumnWholeAtTheDefaultSize()
{
    // Names and a test as long as a school's, and a file changed by hand.
    TTest control = testRecord(QStringLiteral("Контрольная работа по химии"), 4, {1, 2, 3, 4});
    writeRecord(path("Tests/control.tst"), control);
    TRezult long_ = resultRecord(QStringLiteral("Константинопольская"),
                                 answersTo(physics(), {3, 4, 1, 2}, {true, false, true, true}),
                                 QDateTime(QDate(2024, 3, 8), QTime(9, 0)), durationValue(1, 2, 3),
                                 QStringLiteral("Александра"), QStringLiteral("Вячеславовна"));
    // 3 of 4 right would be 75 %. The 12 in the record makes the mismatch note appear, one of the
    // longest texts in the table.
    long_.Procent = 12;
    writeRecord(path("Rezult/Константинопольская_09-00-00.tst"), long_);
    const auto w = openWindow();
    QVERIFY(w);
    // The widths hold for this size, so the test fails first if the default size changes.
    QCOMPARE(w->size(), QSize(1180, 680));
    // Lets the layout finish; before that the column widths are not the final ones.
    QApplication::processEvents();
    // Kept in the working folder and not in the temporary one, which is deleted after the test.
    const QString shots = QDir::current().filePath(QStringLiteral("screenshots"));
    QDir().mkpath(shots);

    checkColumnsWhole(w->TableJournal);
    QVERIFY(w->grab().save(shots + QStringLiteral("/journal.png")));

    w->Tabs->setCurrentWidget(w->Analysis);
    // The entries carry the number of attempts after the name, so only the beginning is compared.
    w->Analysis->selectTest(w->Analysis->ComboTest->findText(QStringLiteral("Физика"), Qt::MatchStartsWith));
    QApplication::processEvents();
    checkColumnsWhole(w->Analysis->TableQuestions);
    QVERIFY(w->grab().save(shots + QStringLiteral("/analysis.png")));

    w->Tabs->setCurrentWidget(w->ChartsTab);
    QVERIFY(w->grab().save(shots + QStringLiteral("/charts.png")));
    w->Tabs->setCurrentIndex(3);
    QVERIFY(w->grab().save(shots + QStringLiteral("/skipped.png")));
}

// Names and a test as long as the records hold (30 letters each, the widest
// letters too), and login accounts as long as the system allows (32): every
// column stays on screen at the default size, no scroll bar across. The
// numbers, dates and times stay whole; the names, the account and the test
// may be cut with "…", and the line under the table holds them whole.
void TestJournalWindow::longestNamesLeaveEveryColumnOnScreen()
{
    // One copy more than needed, then cut: a single letter gives 31 copies and 30 letters, the
    // full length of a field.
    const auto thirty = [](const QString &stem) { return stem.repeated(30 / stem.size() + 1).left(30); };
    const QString testName = QStringLiteral("Контрольная работа по физике 9");
    QCOMPARE(testName.size(), 30);
    const TTest control = testRecord(testName, 4, {2, 3, 4, 1});
    writeRecord(path("Tests/control.tst"), control);
    // One student with long names as they occur, and one made of the widest letters, the worst
    // case for the width.
    const struct {
        QString fam, name, otch, account;
    } students[] = {
        {QStringLiteral("Щербатовская-Жуковская-Шишкина"), QStringLiteral("Александра-Мария-Вячеславовна"),
         QStringLiteral("Константиновна-Христофоровна"), QStringLiteral("shcherbatovskaya-zhukovskaya-shi")},
        {thirty(QStringLiteral("Щ")), thirty(QStringLiteral("Ж")), thirty(QStringLiteral("Ш")), QStringLiteral("W").repeated(32)},
    };
    int n = 0;
    for (const auto &s : students) {
        // Guards the test's own data: a longer name would not fit into the record, and the
        // comparison with the whole name would fail for that reason.
        QVERIFY(s.fam.size() <= 30 && s.name.size() <= 30 && s.otch.size() <= 30);
        TRezult r = resultRecord(s.fam, answersTo(control, {1, 2, 3, 4}, {true, false, true, true}),
                                 QDateTime(QDate(2024, 3, 8), QTime(9, n)), durationValue(1, 2, 3), s.name, s.otch);
        r.Procent = 12; // changed by hand: a note too
        writeRecord(path(QStringLiteral("Rezult/long%1.tst").arg(++n)), r);
        // n was raised in the line that wrote the record, so n − 1 gives the same minute again.
        // For the first student the test ends at 9:00:00 and the report is of 9:00:01.
        writeFile(path(QStringLiteral("Otchety/Rezult_long%1.txt").arg(n)),
                  textReport(r, QDateTime(QDate(2024, 3, 8), QTime(9, n - 1, 1)), s.account));
    }
    const auto w = openWindow();
    QVERIFY(w);
    QCOMPARE(w->size(), QSize(1180, 680));
    QApplication::processEvents();
    QTableView *view = w->TableJournal;
    // The column appears because the reports supply accounts; hidden, it would make the width easy
    // to keep.
    QVERIFY(!view->isColumnHidden(JournalModel::Account));

    QVERIFY2(view->horizontalHeader()->length() <= view->viewport()->width(),
             qPrintable(QStringLiteral("%1 > %2").arg(view->horizontalHeader()->length()).arg(view->viewport()->width())));
    // A maximum of 0 means there is nothing to scroll, whatever the style shows of the bar.
    QCOMPARE(view->horizontalScrollBar()->maximum(), 0);
    QVERIFY(!view->horizontalScrollBar()->isVisible());
    const QFontMetrics header(view->horizontalHeader()->font());
    for (int c = 0; c < JournalModel::ColumnCount; ++c) {
        if (view->isColumnHidden(c))
            continue;
        const QString title = view->model()->headerData(c, Qt::Horizontal).toString();
        QVERIFY2(header.horizontalAdvance(title) + 8 <= view->columnWidth(c), qPrintable(title));
        // From the date to the mark the columns hold numbers, dates and times, where a cut text
        // could be misread. This relies on their order in JournalModel.
        if (c < JournalModel::Date || c > JournalModel::Mark)
            continue; // may be cut
        for (int r = 0; r < view->model()->rowCount(); ++r) {
            const QModelIndex index = view->model()->index(r, c);
            QStyleOptionViewItem option;
            option.initFrom(view->viewport());
            option.font = view->font();
            option.fontMetrics = view->fontMetrics();
            option.rect = QRect(0, 0, view->columnWidth(c), view->rowHeight(r));
            QVERIFY2(view->itemDelegateForIndex(index)->sizeHint(option, index).width() <= view->columnWidth(c),
                     qPrintable(index.data().toString()));
        }
    }
    // A name cut in the table is whole under it.
    for (const auto &s : students) {
        // rowOf gives a row of the model; the view needs the one after sorting and filtering.
        const int row = w->Filter->mapFromSource(w->Model->index(rowOf(*w, s.fam), 0)).row();
        view->setCurrentIndex(w->Filter->index(row, 0));
        const QString detail = w->LabelDetail->text();
        for (const QString &whole : {s.fam, s.name, s.otch, s.account, testName})
            QVERIFY2(detail.contains(whole), qPrintable(whole + QStringLiteral(" not in: ") + detail));
    }
    view->setCurrentIndex(w->Filter->mapFromSource(w->Model->index(rowOf(*w, students[0].fam), 0)));
    // The line has a new and longer text, and its height is settled only once the events have run.
    QApplication::processEvents();
    // The line under the table is shown whole, on as many lines as it takes.
    QVERIFY(w->LabelDetail->height() >= w->LabelDetail->heightForWidth(w->LabelDetail->width()));
    const QString shots = QDir::current().filePath(QStringLiteral("screenshots"));
    QDir().mkpath(shots);
    QVERIFY(w->grab().save(shots + QStringLiteral("/journal-longest-names.png")));

    // A wider window gives the names their whole width back.
    w->resize(2800, 680);
    QApplication::processEvents();
    for (const int c : {int(JournalModel::Fam), int(JournalModel::Name), int(JournalModel::Otch), int(JournalModel::Account)}) {
        const QString longest = view->model()->index(rowOf(*w, students[1].fam), c).data().toString();
        // Compared with the second student, whose names are the widest, so the others fit as well.
        QVERIFY2(view->fontMetrics().horizontalAdvance(longest) < view->columnWidth(c), qPrintable(longest));
    }
    QCOMPARE(view->horizontalScrollBar()->maximum(), 0);
}

// The attempt's window opens at its top: the student, the test and the mark
// in view, however many positions follow.
void TestJournalWindow::attemptOpensAtItsTop()
{
    const TTest big = testRecord(QStringLiteral("Большой"), 40);
    writeRecord(path("Tests/big.tst"), big);
    QList<int> all;
    QList<bool> right;
    for (int q = 1; q <= 40; ++q) {
        all.append(q);
        // Each third question is wrong, so the page holds both kinds of answers over its whole
        // length.
        right.append(q % 3 != 0);
    }
    writeRecord(path("Rezult/Долгов_13-00-00.tst"), resultRecord(QStringLiteral("Долгов"), answersTo(big, all, right)));
    const auto w = openWindow();
    QVERIFY(w);
    AttemptDialog *d = w->openAttempt(rowOf(*w, QStringLiteral("Долгов")));
    QApplication::processEvents();
    QScrollBar *bar = d->BrowserAttempt->verticalScrollBar();
    // On a page that fits the view the position would be 0 anyway and the next check would prove
    // nothing.
    QVERIFY(bar->maximum() > 0); // the page is longer than the view
    QCOMPARE(bar->value(), 0);
    // Asks the browser what text really stands at its upper left corner; the position of the bar
    // alone does not show that.
    const QTextCursor top = d->BrowserAttempt->cursorForPosition(QPoint(10, 10));
    QVERIFY2(top.block().text().startsWith(QStringLiteral("Долгов")), qPrintable(top.block().text()));
    d->close();
}

void TestJournalWindow::analysisAndCharts()
{
    const auto w = openWindow();
    QVERIFY(w);
    w->ComboTestFilter->setCurrentIndex(w->ComboTestFilter->findText(QStringLiteral("Химия")));
    w->Tabs->setCurrentWidget(w->Analysis);
    // The test chosen in the journal's filter is taken over on the analysis tab, with the number
    // of attempts counted.
    QCOMPARE(w->Analysis->ComboTest->currentText(), QStringLiteral("Химия (попыток: 1)"));
    QCOMPARE(w->Analysis->Model->rowCount(), 4);
    // Петров: question 1 right (variant 1), 3 right, 4 wrong with variant 1.
    auto q = [&](int row, int column) { return w->Analysis->Model->index(row, column).data().toString(); };
    QCOMPARE(q(0, QuestionModel::Posed), QStringLiteral("1"));
    QCOMPARE(q(0, QuestionModel::Facility), QStringLiteral("1,00"));
    // The tick marks the right variant, whether anyone chose it or not: variant 4 of question 4
    // reads "0 ✓" below.
    QCOMPARE(q(0, QuestionModel::Variant1), QStringLiteral("1 ✓"));
    QCOMPARE(q(1, QuestionModel::Posed), QStringLiteral("0"));
    // Question 2 was posed to nobody. A dash says so, where 0,00 would mean that all had it wrong.
    QCOMPARE(q(1, QuestionModel::Facility), QStringLiteral("—"));
    QCOMPARE(q(3, QuestionModel::Variant1), QStringLiteral("1"));
    QCOMPARE(q(3, QuestionModel::Variant4), QStringLiteral("0 ✓"));
    // One attempt gives no correlation, so there is a dash here as well.
    QCOMPARE(q(3, QuestionModel::Discrimination), QStringLiteral("—"));
    // One answer judges nothing: the remark says so, and nothing is coloured.
    QCOMPARE(q(3, QuestionModel::Flags), QStringLiteral("судить рано: 1 ответ, нужно хотя бы 10"));
    for (const int column : {int(QuestionModel::Number), int(QuestionModel::Flags)})
        QVERIFY(!w->Analysis->Model->index(3, column).data(Qt::BackgroundRole).isValid());
    QVERIFY(w->Analysis->LabelSummary->text().contains(QStringLiteral("нужны хотя бы две попытки")));
    QVERIFY(w->Analysis->LabelSummary->text().contains(QStringLiteral("хотя бы 10 ответов")));
    const auto *facility = qobject_cast<QAbstractBarSeries *>(w->Analysis->BoxFacility->chart()->series().constFirst());
    QVERIFY(facility);
    // The bars are split into sets to be coloured apart. For one question at most one set has a
    // bar, and the others hold 0.
    QCOMPARE(facility->barSets().size(), 3);
    QCOMPARE(facility->barSets().at(1)->label(), QStringLiteral("с замечаниями"));
    QCOMPARE(facility->barSets().at(1)->at(3), 0.0); // question 4: facility 0, flagged
    // …and still seen: a bar of its own, above the axis.
    QCOMPARE(facility->barSets().at(2)->label(), QStringLiteral("ни одного верного ответа"));
    // A facility of 0 would give a bar without height, just like a question not posed, so it gets
    // a small one to tell the two apart.
    QVERIFY(facility->barSets().at(2)->at(3) > 0);
    QCOMPARE(facility->barSets().at(2)->at(0), 0.0);
    QCOMPARE(facility->barSets().at(2)->at(1), 0.0); // question 2 not posed: no bar
    QCOMPARE(facility->barSets().at(1)->at(0), 0.0); // question 1: facility 1, too few answers to flag it
    QCOMPARE(facility->barSets().at(0)->at(0), 1.0);
    // The axis of the facility writes its fractions as the table does.
    QTRY_VERIFY(!chartTexts(w->Analysis->BoxFacility->chart()).isEmpty());
    const QStringList axis = chartTexts(w->Analysis->BoxFacility->chart());
    QVERIFY2(axis.contains(QStringLiteral("0,50")) && !axis.contains(QStringLiteral("0.50")), qPrintable(axis.join(u' ')));

    w->ComboTestFilter->setCurrentIndex(0);
    w->Tabs->setCurrentWidget(w->ChartsTab);
    const auto *bins = qobject_cast<QAbstractBarSeries *>(w->ChartsTab->BoxDistribution->chart()->series().constFirst());
    // Петров with 2 of 4, and Иванов, whose test is not chosen, with the 50 % of his record.
    QCOMPARE(bins->barSets().constFirst()->at(5), 2.0); // two attempts at 50 % of the questions posed
    QCOMPARE(bins->barSets().constFirst()->at(2), 1.0); // 25 %: one right of four posed
    QCOMPARE(bins->barSets().constFirst()->at(6), 0.0); // none at the 66,67 % of Петров's report

    QDir().mkpath(path("out"));
    for (ChartBox *box : {w->ChartsTab->BoxDistribution, w->ChartsTab->BoxMarks, w->Analysis->BoxFacility}) {
        // The address of the box makes a different file name for each of the three charts.
        const QString file = path(QStringLiteral("out/%1.png").arg(quintptr(box)));
        FileDialog::setNextFileName(file);
        QTest::mouseClick(box->ButtonSave, Qt::LeftButton);
        const QImage saved(file);
        // The picture has a fixed size, whatever size the chart has in the window.
        QCOMPARE(saved.size(), QSize(1000, 600));
    }
    QCOMPARE(FileDialog::takeRequests().constFirst().fileName, QStringLiteral("Распределение процентов.png"));
}

void TestJournalWindow::foldersReadStayUntouched()
{
    const QMap<QString, QString> before = folderSnapshot(m_dir->path());
    // Makes sure the snapshot found the files, as two empty ones would also be equal.
    QVERIFY(before.size() >= 7);
    {
        const auto w = openWindow();
        QVERIFY(w);
        QVERIFY(w->Model->chooseTest(rowOf(*w, QStringLiteral("Иванов")), 0));
        // The exports go to a second temporary folder, so any new file in the first one comes from
        // something else.
        QTemporaryDir elsewhere;
        const QString out = elsewhere.path();
        FileDialog::setNextFileName(out + QStringLiteral("/j.csv"));
        w->ActionCsv->trigger();
        FileDialog::setNextFileName(out + QStringLiteral("/j.xlsx"));
        w->ActionXlsx->trigger();
        FileDialog::setNextFileName(out + QStringLiteral("/j.pdf"));
        w->ActionPdf->trigger();
        // Opens an attempt only to close it, since showing its texts and pictures reads the
        // folders too.
        w->openAttempt(0)->close();
        w->Tabs->setCurrentWidget(w->Analysis);
        w->Tabs->setCurrentWidget(w->ChartsTab);
        QVERIFY(readsAfter(*w, [&] { w->reload(); }));
        // All three exports were written, so the steps above did happen and the comparison below
        // means something.
        QCOMPARE(QDir(out).entryList(QDir::Files).size(), 3);
    }
    QMap<QString, QString> after = folderSnapshot(m_dir->path());
    // Removed from both snapshots, because the choice made above changes this file and the
    // comparison should be about all the others.
    after.remove(path("settings.ini")); // the settings are the only file written, and they lie elsewhere in use
    QMap<QString, QString> expected = before;
    expected.remove(path("settings.ini"));
    QCOMPARE(after, expected);
}

void TestJournalWindow::hundredThousandRows()
{
    const auto w = openWindow();
    QVERIFY(w);
    Journal big;
    const TTest t = chemistry();
    // The journal is made in memory and handed to the model; writing and reading as many files
    // would take far longer.
    big.catalog.add(path("Tests/chem.tst"), std::make_shared<const TTest>(t));
    big.catalog.finish();
    big.attempts.reserve(100000);
    for (int i = 0; i < 100000; ++i) {
        Attempt a;
        // Six digits with leading zeros, so the order of the texts is that of the numbers, and a
        // search for the first digits finds a fixed count.
        a.fam = QStringLiteral("Ученик%1").arg(i, 6, 10, QLatin1Char('0'));
        // For each third student question 2 is wrong with variant 3, for the others right with
        // variant 2.
        a.answers = {{1, 1, true}, {2, std::uint8_t(i % 3 ? 2 : 3), i % 3 != 0}};
        a.right = 1 + (i % 3 != 0);
        // Of the two questions reached: 50 or 100 %. This is what the record would hold, not the
        // share of the four posed.
        a.percent = 50.0 * a.right;
        a.storedProcent = a.percent;
        // Index 0 in the catalog: one fitting test, so it needs no choice.
        a.fits = {0};
        a.date = QDate(2024, 3, 5);
        big.attempts.append(a);
    }
    w->Model->setJournal(std::move(big));
    // Measuring the text of a hundred thousand rows would block the window, so the rows get a
    // fixed height.
    QCOMPARE(w->TableJournal->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    w->TableJournal->sortByColumn(JournalModel::ReportPercent, Qt::AscendingOrder);
    QCOMPARE(w->Filter->index(0, JournalModel::ReportPercent).data().toString(), QStringLiteral("50,00"));
    w->TableJournal->scrollToBottom();
    // The last row is read as well, so the sorting is checked at both ends.
    QCOMPARE(w->Filter->index(99999, JournalModel::ReportPercent).data().toString(), QStringLiteral("100,00"));
    // Over the four questions Химия poses: a quarter and a half.
    w->TableJournal->sortByColumn(JournalModel::Percent, Qt::DescendingOrder);
    // The same attempts as before, now 2 of 4 and 1 of 4.
    QCOMPARE(w->Filter->index(0, JournalModel::Percent).data().toString(), QStringLiteral("50,00"));
    QCOMPARE(w->Filter->index(99999, JournalModel::Percent).data().toString(), QStringLiteral("25,00"));
    // Five digits are given and the sixth is open, which leaves ten students.
    w->EditSearch->setText(QStringLiteral("Ученик09999"));
    QCOMPARE(w->Filter->rowCount(), 10); // Ученик099990 … Ученик099999
}

// A QApplication is needed here, since the tests open real widgets.
QTEST_MAIN(TestJournalWindow)
#include "tst_journal_window.moc"
