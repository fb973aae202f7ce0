#include "Scenes.h"

#include "AnalysisPanel.h"
#include "AttemptDialog.h"
#include "ChartsPanel.h"
#include "FileDialog.h"
#include "GradesDialog.h"
#include "InProgressPanel.h"
#include "JournalWindow.h"
#include "LocalExam.h"
#include "MainVopros.h"
#include "MessageBox.h"
#include "Otchet.h"
#include "ProgramDir.h"
#include "RecordFile.h"
#include "RegimTesta.h"
#include "Registraciy.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QTextBrowser>
#include <QToolButton>

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>

namespace {

// The window as shown, its title, and the tab in front when it has tabs.
Scene shot(QWidget *w, const QTabWidget *tabs = nullptr)
{
    w->show();
    QApplication::processEvents();
    Scene scene{w->grab().toImage(), w->windowTitle(), QString()};
    if (tabs) {
        static const QRegularExpression count(QStringLiteral("\\s*\\(\\d+\\)$"));
        scene.tab = tabs->tabText(tabs->currentIndex()).remove(count);
    }
    return scene;
}

bool isPicture(const TTest &test, int question)
{
    return test.vopros(question).Vopros.text().endsWith(QStringLiteral(".jpg"), Qt::CaseInsensitive);
}

// The attempt the pictures show, drawn once and for all: the capital
// question first and a picture second, the same on every build.
constexpr int Draw[] = {2, 3, 9, 5, 1, 13, 7, 10, 4, 12};

// The student's three windows.
void runnerScenes(const QString &programDir, QMap<QString, Scene> &out)
{
    TFormVxod registration;
    registration.EditFam->setText(QStringLiteral("Иванова"));
    registration.EditName->setText(QStringLiteral("Мария"));
    registration.EditOtch->setText(QStringLiteral("Сергеевна"));
    out.insert(QStringLiteral("registration.png"), shot(&registration));

    const Registration who{QDir(programDir).filePath(QStringLiteral("Tests/Demo.tst")), QStringLiteral("Иванова"),
                           QStringLiteral("Мария"), QStringLiteral("Сергеевна")};
    TTest demo = zeroRecord<TTest>();
    try {
        readTest(who.VxodFile, demo);
    } catch (const FileError &) {
        return;
    }
    if (demo.Kol != int(std::size(Draw)))
        return;
    LocalExam::Settings fixed;
    fixed.order.emplace();
    std::copy(std::begin(Draw), std::end(Draw), fixed.order->begin() + 1);
    LocalExam::install(fixed);
    std::unique_ptr<TFormRegimTesta> testing = TFormRegimTesta::open(who, &registration);
    LocalExam::uninstall();
    if (!testing)
        return;
    testing->show();
    Attempt &attempt = testing->attempt();
    const auto answer = [&](int position, bool right) {
        const int key = demo.vopros(attempt.poryadok(position)).PravOtvet;
        testing->RadioButtonVar[(right ? key : key % 4 + 1) - 1]->click();
    };
    // Some minutes into the test, as the clock shows them.
    const auto tick = [&](int seconds) {
        for (int s = 0; s < seconds; ++s)
            testing->TimerTestTimer();
    };
    tick(135);
    answer(1, true);
    out.insert(QStringLiteral("testing.png"), shot(testing.get()));
    testing->SpeedButtonNext->click();
    answer(2, true);
    tick(142);
    out.insert(QStringLiteral("testing-picture.png"), shot(testing.get()));
    for (int p = 3; p <= demo.Kol; ++p) {
        testing->SpeedButtonNext->click();
        answer(p, p != 4 && p != 7);
    }
    const QDateTime end(QDate(2026, 3, 5), QTime(9, 52, 14));
    attempt.endTest(who.VxodFam, who.VxodName, who.VxodOtch, end);
    // The window is shown no key; the report's statuses are the test's.
    TRezult rezult = attempt.rezult();
    for (int p = 1; p <= rezult.DanoOtvetov; ++p) {
        TOtvet &o = rezult.otvet(p);
        o.Verno = demo.vopros(o.NomerVoprosa).PravOtvet == o.Otvet ? 1 : 0;
    }
    TFormOtchet report(rezult, testing.get());
    out.insert(QStringLiteral("report.png"), shot(&report));
    report.close();
    testing->MozhnoZakryt = true;
    testing->close();
}

// The editor with the demo test loaded through its own menu.
void editorScenes(const QString &programDir, QMap<QString, Scene> &out)
{
    TFormMainVopros editor;
    editor.show();
    FileDialog::setNextFileName(QDir(programDir).filePath(QStringLiteral("Tests/Demo.tst")));
    editor.findChild<QAction *>(QStringLiteral("N4"))->trigger();
    FileDialog::takeRequests();
    out.insert(QStringLiteral("editor.png"), shot(&editor));
    const TTest &test = editor.model().Test;
    // The editor moves one question at a time, up to the first picture.
    auto *next = editor.findChild<QPushButton *>(QStringLiteral("ButtonNext"));
    for (int n = 1; n < test.VsegoVopros && !isPicture(test, n); ++n)
        next->click();
    out.insert(QStringLiteral("editor-picture.png"), shot(&editor));
    MessageBox::takeShown();
}

// Runs the event loop until `done` holds, at most a minute.
template <typename Done>
bool waitUntil(Done &&done)
{
    QEventLoop loop;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    look.start(10);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    if (!done())
        loop.exec();
    return done();
}

// The journal over the class's results, one tab after another.
void journalScenes(QMap<QString, Scene> &out)
{
    JournalWindow journal;
    journal.resize(1180, 700);
    journal.show();
    // Every tab's count in the tab bar, the attempts at work counted too.
    const auto counted = [&] {
        return journal.Tabs->tabText(journal.Tabs->indexOf(journal.InProgressTab)).contains(QLatin1Char('('));
    };
    if (!waitUntil([&] { return !journal.isLoading() && counted(); }))
        return;
    // The date boxes start at today; the pictures show the class's own days.
    journal.DateFrom->setDate(QDate(2026, 3, 1));
    journal.DateTo->setDate(QDate(2026, 3, 5));
    journal.TableJournal->sortByColumn(0, Qt::AscendingOrder);
    out.insert(QStringLiteral("journal.png"), shot(&journal, journal.Tabs));

    journal.Tabs->setCurrentWidget(journal.Analysis);
    // Narrower columns and a taller table, as a teacher would drag them, so
    // that every column and most questions are seen at once.
    QTableView *questions = journal.Analysis->TableQuestions;
    questions->setColumnWidth(0, 40);
    questions->setColumnWidth(1, 230);
    for (int column = 2; column <= 8; ++column)
        questions->setColumnWidth(column, 64);
    questions->setColumnWidth(9, 90);
    if (auto *splitter = journal.Analysis->findChild<QSplitter *>())
        splitter->setSizes({380, 220});
    out.insert(QStringLiteral("analysis.png"), shot(&journal, journal.Tabs));
    journal.Tabs->setCurrentWidget(journal.ChartsTab);
    out.insert(QStringLiteral("charts.png"), shot(&journal, journal.Tabs));
    journal.Tabs->setCurrentWidget(journal.TableSkipped);
    out.insert(QStringLiteral("skipped.png"), shot(&journal, journal.Tabs));
    journal.Tabs->setCurrentWidget(journal.InProgressTab);
    out.insert(QStringLiteral("inprogress.png"), shot(&journal, journal.Tabs));
    journal.Tabs->setCurrentIndex(0);

    AttemptDialog *attempt = journal.openAttempt(0);
    attempt->resize(640, 560);
    out.insert(QStringLiteral("attempt.png"), shot(attempt));
    attempt->close();

    GradesDialog grades(journal::Grades{}, &journal);
    out.insert(QStringLiteral("grades.png"), shot(&grades));
}

} // namespace

QMap<QString, Scene> renderScenes(const QString &studentFolder, const QString &schoolFolder)
{
    QMap<QString, Scene> out;
    setProgramDirForTests(studentFolder);
    runnerScenes(studentFolder, out);
    editorScenes(studentFolder, out);
    setProgramDirForTests(schoolFolder);
    journalScenes(out);
    setProgramDirForTests(QString());
    return out;
}
