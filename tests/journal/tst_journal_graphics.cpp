// The journal without its library of charts and printing (missing, not a
// library, of another version, needing a symbol nowhere): one box says why
// when a chart is first shown, another each time printing is asked for, and
// the journal, its analysis and its other exports work on.

#include "AnalysisPanel.h"
#include "ChartBox.h"
#include "ChartsPanel.h"
#include "FileDialog.h"
#include "GraphicsModule.h"
#include "JournalFilter.h"
#include "JournalModel.h"
#include "JournalSettings.h"
#include "MessageBox.h"
#include "Printing.h"
#include "ProgramDir.h"
#include "QuestionModel.h"
#include "Ticker.h"
#include "WindowFixture.h"

#include <QAction>
#include <QComboBox>
#include <QScopeGuard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace journal;

class TestJournalGraphics : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void withoutTheLibrary_data();
    void withoutTheLibrary();
    void withTheLibrary();
    void lookedForBesideTheProgramOnly();

private:
    QString path(const QString &relative) const { return m_dir->filePath(relative); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestJournalGraphics::initTestCase()
{
    QLocale::setDefault(QLocale(QStringLiteral("ru_RU")));
    QStandardPaths::setTestModeEnabled(true);
    Ticker::setManualForTests(true);
    MessageBox::setTestMode(true);
    FileDialog::setTestMode(true);
    Printing::setTestMode(true);
}

void TestJournalGraphics::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    setProgramDirForTests(m_dir->path());
    makeProgramFolders(m_dir->path());
    JournalSettings::setFileForTests(path("settings.ini"));
    writeClassFolder(m_dir->path());
}

void TestJournalGraphics::cleanup()
{
    QCOMPARE(MessageBox::takeShownTexts(), QStringList());
    FileDialog::takeRequests();
    Printing::takePreviewed();
    GraphicsModule::setPath(QString());
    setProgramDirForTests(QString());
    JournalSettings::setFileForTests(QString());
}

void TestJournalGraphics::withoutTheLibrary_data()
{
    QTest::addColumn<QString>("library"); // empty: a file of text
    QTest::addColumn<QString>("reason");  // in the box, after the path

    QTest::newRow("missing") << QStringLiteral("/nonexistent/libitogi-grafika.so") << QStringLiteral("файла нет");
    QTest::newRow("not a library") << QString() << QStringLiteral("Cannot load library");
    QTest::newRow("another version") << QStringLiteral(LAB_GRAPHICS_OTHER_VERSION)
                                     << QStringLiteral("он от другой версии программы");
    QTest::newRow("symbol nowhere") << QStringLiteral(LAB_GRAPHICS_SYMBOL_NOWHERE)
                                    << QStringLiteral("lab_function_nowhere");
}

void TestJournalGraphics::withoutTheLibrary()
{
    QFETCH(QString, library);
    QFETCH(QString, reason);
    if (library.isEmpty()) {
        library = path("libitogi-grafika.so");
        QFile text(library);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a library\n");
    }
    GraphicsModule::setPath(library);
    const QString box = QStringLiteral("Не удалось загрузить модуль диаграмм и печати «%1»: ").arg(library);

    const auto w = openJournalWindow();
    QVERIFY(w);
    QCOMPARE(w->Filter->rowCount(), 3);

    // The analysis: its table and summary as ever, the chart in words.
    w->ComboTestFilter->setCurrentIndex(w->ComboTestFilter->findText(QStringLiteral("Химия")));
    w->Tabs->setCurrentWidget(w->Analysis);
    QStringList shown = MessageBox::takeShownTexts();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.constFirst().startsWith(box), qPrintable(shown.constFirst()));
    QVERIFY2(shown.constFirst().contains(reason), qPrintable(shown.constFirst()));
    QVERIFY(shown.constFirst().endsWith(QLatin1Char('.')));
    QCOMPARE(w->Analysis->Model->rowCount(), 4);
    QVERIFY(!w->Analysis->LabelSummary->text().isEmpty());
    ChartBox *facility = w->Analysis->BoxFacility;
    QCOMPARE(facility->chart(), nullptr);
    QVERIFY(facility->LabelNoChart->isVisible());
    QVERIFY2(facility->LabelNoChart->text().startsWith(QStringLiteral("Диаграмма не показана")),
             qPrintable(facility->LabelNoChart->text()));
    QVERIFY(!facility->ButtonSave->isEnabled());

    // The charts follow the rows shown: said once, not at every change.
    w->Tabs->setCurrentWidget(w->ChartsTab);
    w->ComboTestFilter->setCurrentIndex(0);
    QCOMPARE(MessageBox::takeShownTexts(), QStringList());
    QVERIFY(w->ChartsTab->BoxMarks->LabelNoChart->isVisible());

    // Printing, asked for, says it every time; no file is asked for.
    w->ActionPrint->trigger();
    QCOMPARE(Printing::takePreviewed(), QStringList());
    w->ActionPdf->trigger();
    QCOMPARE(FileDialog::takeRequests().size(), 0);
    shown = MessageBox::takeShownTexts();
    QCOMPARE(shown.size(), 2);
    QVERIFY(shown.at(0).startsWith(box));
    QVERIFY(shown.at(1).startsWith(box));

    // The other exports work on.
    QDir().mkpath(path("out"));
    FileDialog::setNextFileName(path("out/journal.csv"));
    w->ActionCsv->trigger();
    QVERIFY(QFileInfo(path("out/journal.csv")).size() > 0);
    w->Tabs->setCurrentIndex(0);
    w->EditSearch->setText(QStringLiteral("Петров"));
    QCOMPARE(w->Filter->rowCount(), 1);
}

// The library of the build: charts drawn, nothing said, the label gone.
void TestJournalGraphics::withTheLibrary()
{
    GraphicsModule::setPath(QStringLiteral(LAB_GRAPHICS_MODULE));
    const auto w = openJournalWindow();
    QVERIFY(w);
    w->Tabs->setCurrentWidget(w->ChartsTab);
    for (ChartBox *box : {w->ChartsTab->BoxDistribution, w->ChartsTab->BoxMarks}) {
        QVERIFY(box->chart());
        QVERIFY(box->ChartView->isVisible());
        QVERIFY(!box->LabelNoChart->isVisible());
        QVERIFY(box->ButtonSave->isEnabled());
    }
    QVERIFY(GraphicsModule::failure().isEmpty());
}

// Beside the running program (this test's folder has none), never in the
// current folder, where a working copy lies.
void TestJournalGraphics::lookedForBesideTheProgramOnly()
{
    QVERIFY(QFile::copy(QStringLiteral(LAB_GRAPHICS_MODULE), path("libitogi-grafika.so")));
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir->path()));
    const auto back = qScopeGuard([&] { QDir::setCurrent(before); });
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libitogi-grafika.so"));
    QVERIFY(!QFileInfo::exists(beside));
    QCOMPARE(GraphicsModule::path(), beside);
    QCOMPARE(GraphicsModule::get(nullptr, GraphicsModule::Tell::Once), nullptr);
    QCOMPARE(MessageBox::takeShownTexts(),
             QStringList{QStringLiteral("Не удалось загрузить модуль диаграмм и печати «%1»: файла нет.").arg(beside)});
}

QTEST_MAIN(TestJournalGraphics)
#include "tst_journal_graphics.moc"
