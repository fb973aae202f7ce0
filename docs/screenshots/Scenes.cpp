#include "Scenes.h"

#include "AnalysisPanel.h"
#include "AttemptDialog.h"
#include "ChartsPanel.h"
#include "FileDialog.h"
#include "GradesDialog.h"
#include "JournalWindow.h"
#include "MainVopros.h"
#include "MessageBox.h"
#include "Otchet.h"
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
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QTextBrowser>
#include <QToolButton>

#include <memory>

namespace {

QImage shot(QWidget *w)
{
    w->show();
    QApplication::processEvents();
    return w->grab().toImage();
}

bool isPicture(const TTest &test, int question)
{
    return test.vopros(question).Vopros.text().endsWith(QStringLiteral(".jpg"), Qt::CaseInsensitive);
}

// The student's three windows. The draw is random, so attempts are started
// until the first position holds the capital question and the second a
// picture: the same pictures on every run.
void runnerScenes(const QString &programDir, QMap<QString, QImage> &out)
{
    TFormVxod registration;
    registration.EditFam->setText(QStringLiteral("Иванова"));
    registration.EditName->setText(QStringLiteral("Мария"));
    registration.EditOtch->setText(QStringLiteral("Сергеевна"));
    out.insert(QStringLiteral("registration.png"), shot(&registration));

    const Registration who{QDir(programDir).filePath(QStringLiteral("Tests/Demo.tst")), QStringLiteral("Иванова"),
                           QStringLiteral("Мария"), QStringLiteral("Сергеевна")};
    std::unique_ptr<TFormRegimTesta> testing;
    for (int tries = 0; tries < 5000; ++tries) {
        testing = std::make_unique<TFormRegimTesta>(who, &registration);
        testing->show();
        const Attempt &a = testing->attempt();
        if (a.poryadok(1) == 2 && isPicture(a.test(), a.poryadok(2)))
            break;
    }
    Attempt &attempt = testing->attempt();
    const TTest &test = attempt.test();
    const auto answer = [&](int position, bool right) {
        const int key = test.vopros(attempt.poryadok(position)).PravOtvet;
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
    for (int p = 3; p <= test.Kol; ++p) {
        testing->SpeedButtonNext->click();
        answer(p, p != 4 && p != 7);
    }
    const QDateTime end(QDate(2026, 3, 5), QTime(9, 52, 14));
    attempt.endTest(who.VxodFam, who.VxodName, who.VxodOtch, end);
    TFormOtchet report(attempt.rezult(), testing.get(), [end] { return end; });
    out.insert(QStringLiteral("report.png"), shot(&report));
    report.close();
    testing->MozhnoZakryt = true;
    testing->close();
}

// The editor with the demo test loaded through its own menu.
void editorScenes(const QString &programDir, QMap<QString, QImage> &out)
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

bool waitForReading(JournalWindow &w)
{
    if (!w.isLoading())
        return true;
    QEventLoop loop;
    QObject::connect(&w, &JournalWindow::journalLoaded, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    return !w.isLoading();
}

// The journal over the class's results, one tab after another.
void journalScenes(QMap<QString, QImage> &out)
{
    JournalWindow journal;
    journal.resize(1180, 700);
    journal.show();
    if (!waitForReading(journal))
        return;
    // The date boxes start at today; the pictures show the class's own days.
    journal.DateFrom->setDate(QDate(2026, 3, 1));
    journal.DateTo->setDate(QDate(2026, 3, 5));
    journal.TableJournal->sortByColumn(0, Qt::AscendingOrder);
    out.insert(QStringLiteral("journal.png"), shot(&journal));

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
    out.insert(QStringLiteral("analysis.png"), shot(&journal));
    journal.Tabs->setCurrentWidget(journal.ChartsTab);
    out.insert(QStringLiteral("charts.png"), shot(&journal));
    journal.Tabs->setCurrentIndex(journal.Tabs->count() - 1);
    out.insert(QStringLiteral("skipped.png"), shot(&journal));
    journal.Tabs->setCurrentIndex(0);

    AttemptDialog *attempt = journal.openAttempt(0);
    attempt->resize(640, 560);
    attempt->show();
    QApplication::processEvents();
    attempt->BrowserAttempt->verticalScrollBar()->setValue(0);
    out.insert(QStringLiteral("attempt.png"), shot(attempt));
    attempt->close();

    GradesDialog grades(journal::Grades{}, &journal);
    out.insert(QStringLiteral("grades.png"), shot(&grades));
}

} // namespace

QMap<QString, QImage> renderScenes(const QString &programDir)
{
    QMap<QString, QImage> out;
    runnerScenes(programDir, out);
    editorScenes(programDir, out);
    journalScenes(out);
    return out;
}
