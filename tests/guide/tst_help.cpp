/*
 * Drives the real program windows and checks the help they open. makeWindow builds any of the
 * seven windows over a temporary program folder that initTestCase fills once, and the tests press
 * F1 or trigger the help action, then look for a HelpWindow among the window's direct children.
 * The _data functions supply rows of expected document, title and section. Two tests skip the
 * program windows and open HelpWindow directly on a bare owner widget. After each row, cleanup
 * demands that no message box text is left unread.
 */
#include "AttemptDialog.h"
#include "FileDialog.h"
#include "GradesDialog.h"
#include "HelpWindow.h"
#include "JournalSettings.h"
#include "JournalWindow.h"
#include "MainVopros.h"
#include "LocalExam.h"
#include "MessageBox.h"
#include "Otchet.h"
#include "ProgramDir.h"
#include "RegimTesta.h"
#include "Registraciy.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenuBar>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QToolBar>

#include <memory>

namespace {

// Selects the window makeWindow builds. The first three are expected to open student.md, the other
// four teacher.md.
enum class Program { Registration, Testing, Report, Editor, Journal, Attempt, Grades };

// What a document shows: its pictures and the documents it links to.
struct Contents {
    QStringList images;
    QStringList links;
};

// Walks the text blocks from first to last and, within each, its fragments of uniform format.
// Images are listed as often as they occur, links once each.
Contents contentsOf(const QTextDocument *doc)
{
    Contents c;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            // The image test comes first, so a picture that is also a link is recorded as a
            // picture only and its target does not reach links.
            if (format.isImageFormat())
                c.images << format.toImageFormat().name();
            else if (format.isAnchor() && !c.links.contains(format.anchorHref()))
                c.links << format.anchorHref();
        }
    }
    return c;
}

// Climbs to the top-level window first, so any widget inside it will do. Gives null while no help
// window has been opened there, which the F1 test relies on.
HelpWindow *helpOf(QWidget *w)
{
    return w->window()->findChild<HelpWindow *>(QString(), Qt::FindDirectChildrenOnly);
}

// The heading at the top of the help window's view.
QString headingOnTop(HelpWindow *help)
{
    // The point is in the view's own coordinates, so the block found depends on the scroll
    // position. From there the search goes back to the nearest heading, because the top line may
    // already be body text of the section.
    QTextBlock block = help->Browser->cursorForPosition(QPoint(20, 20)).block();
    while (block.isValid() && block.blockFormat().headingLevel() == 0)
        block = block.previous();
    // An empty string means that no heading stands at or above the top of the view.
    return block.isValid() ? block.text() : QString();
}

} // namespace

class TestHelp : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void f1OpensTheProgramsDocument_data();
    void f1OpensTheProgramsDocument();
    void menuItemsOpenTheirSection_data();
    void menuItemsOpenTheirSection();
    void everyDocumentLoadsWithItsPicturesAndLinks_data();
    void everyDocumentLoadsWithItsPicturesAndLinks();
    void secondF1BringsTheSameWindowBack();
    void missingDocumentIsSaidPlainly();

private:
    std::unique_ptr<QWidget> makeWindow(Program program);

    // Shared by all tests and deleted with its contents when the test object goes.
    QTemporaryDir m_dir;
    // Starts zeroed; initTestCase fills in the pupil's names. The report and attempt windows are
    // both built from it.
    TRezult m_rezult = zeroRecord<TRezult>();
};

void TestHelp::initTestCase()
{
    // The attempt's keeper runs in this process, with the window's clock.
    LocalExam::install();
    QVERIFY(m_dir.isValid());
    for (const char *sub : {"Tests", "Picture", "Rezult"})
        QVERIFY(QDir(m_dir.path()).mkpath(QLatin1String(sub)));
    QVERIFY(QFile::copy(QStringLiteral(LAB_DEMO_TEST), m_dir.filePath(QStringLiteral("Tests/Demo.tst"))));
    // The draw is not seeded here, so any picture question may come first.
    const QDir demoPictures(QFileInfo(QStringLiteral(LAB_DEMO_TEST)).dir().filePath(QStringLiteral("../Picture")));
    const QStringList pictures = demoPictures.entryList({QStringLiteral("*.jpg")}, QDir::Files);
    QVERIFY(!pictures.isEmpty());
    for (const QString &picture : pictures)
        QVERIFY(QFile::copy(demoPictures.filePath(picture), m_dir.filePath(QStringLiteral("Picture/") + picture)));
    // From here on the program folder is the temporary one, so the tests file and pictures have to
    // be in place before a window is made.
    setProgramDirForTests(m_dir.path());
    journal::JournalSettings::setFileForTests(m_dir.filePath(QStringLiteral("Itogi.ini")));
    MessageBox::setTestMode(true);
    FileDialog::setTestMode(true);
    m_rezult.Fam.assign(QStringLiteral("Иванова"));
    m_rezult.Name.assign(QStringLiteral("Мария"));
    m_rezult.Otch.assign(QStringLiteral("Сергеевна"));
}

void TestHelp::cleanup()
{
    // QtTest calls this after every data row, so an unexpected message fails the row that caused
    // it instead of a later one.
    QCOMPARE(MessageBox::takeShownTexts(), QStringList());
}

// The caller owns the window, which has no parent, and its help window is destroyed along with it.
std::unique_ptr<QWidget> TestHelp::makeWindow(Program program)
{
    switch (program) {
    case Program::Registration:
        return std::make_unique<TFormVxod>();
    case Program::Testing:
        return TFormRegimTesta::open(
            Registration{m_dir.filePath(QStringLiteral("Tests/Demo.tst")), QStringLiteral("Иванова"),
                         QStringLiteral("Мария"), QStringLiteral("Сергеевна")},
            nullptr);
    case Program::Report:
        return std::make_unique<TFormOtchet>(m_rezult, nullptr);
    case Program::Editor:
        return std::make_unique<TFormMainVopros>();
    case Program::Journal:
        return std::make_unique<JournalWindow>();
    case Program::Attempt: {
        journal::Journal j;
        // A journal of one attempt; the index 0 passed to the dialog refers to it.
        j.attempts = {journal::attemptFromRecord(m_rezult, QByteArray(), m_dir.filePath(QStringLiteral("Rezult/r.tst")))};
        return std::make_unique<AttemptDialog>(j, 0, journal::Grades{});
    }
    case Program::Grades:
        return std::make_unique<GradesDialog>(journal::Grades{});
    }
    return nullptr;
}

// An empty section means the row does not check the heading: the student's document only has to
// open with the right title.
void TestHelp::f1OpensTheProgramsDocument_data()
{
    QTest::addColumn<Program>("program");
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("section");
    QTest::newRow("runner: registration") << Program::Registration << "student.md" << "Инструкция для ученика" << "";
    QTest::newRow("runner: testing") << Program::Testing << "student.md" << "Инструкция для ученика" << "";
    QTest::newRow("runner: report") << Program::Report << "student.md" << "Инструкция для ученика" << "";
    QTest::newRow("editor") << Program::Editor << "teacher.md" << "Руководство учителя" << "Редактор тестов";
    QTest::newRow("journal") << Program::Journal << "teacher.md" << "Руководство учителя" << "Журнал результатов";
    QTest::newRow("journal: an attempt") << Program::Attempt << "teacher.md" << "Руководство учителя"
                                         << "Журнал результатов";
    QTest::newRow("journal: marks") << Program::Grades << "teacher.md" << "Руководство учителя" << "Оценки";
}

void TestHelp::f1OpensTheProgramsDocument()
{
    QFETCH(Program, program);
    QFETCH(QString, document);
    QFETCH(QString, title);
    QFETCH(QString, section);
    const std::unique_ptr<QWidget> w = makeWindow(program);
    w->show();
    // Qt matches a window's shortcuts only while that window is active, so without this the key
    // press could go unnoticed.
    QApplication::setActiveWindow(w.get());
    // Proves that the help window found after the key press was created by it.
    QVERIFY(!helpOf(w.get()));

    QTest::keyClick(w.get(), Qt::Key_F1);
    HelpWindow *help = helpOf(w.get());
    QVERIFY(help);
    QVERIFY(help->isVisible());
    // The help window is a child of w, so it must also be a window in its own right and not be
    // drawn inside its parent.
    QVERIFY(help->isWindow());
    QCOMPARE(help->document(), Guide::documentUrl(document));
    QCOMPARE(help->Browser->document()->begin().text(), title);
    // Without at least one picture the check for missing images below would pass without proving
    // anything.
    QVERIFY(!contentsOf(help->Browser->document()).images.isEmpty());
    QCOMPARE(help->missingImages(), QStringList());
    if (!section.isEmpty())
        QCOMPARE(headingOnTop(help), section);
}

void TestHelp::menuItemsOpenTheirSection_data()
{
    QTest::addColumn<Program>("program");
    QTest::addColumn<QString>("section");
    QTest::newRow("editor's menu") << Program::Editor << "Редактор тестов";
    QTest::newRow("journal's tool bar") << Program::Journal << "Журнал результатов";
}

void TestHelp::menuItemsOpenTheirSection()
{
    QFETCH(Program, program);
    QFETCH(QString, section);
    const std::unique_ptr<QWidget> w = makeWindow(program);
    w->show();
    auto *item = w->findChild<QAction *>(QStringLiteral("ActionHelp"));
    QVERIFY(item);
    QCOMPARE(item->text(), QStringLiteral("Справка"));
    QCOMPARE(item->shortcut(), QKeySequence(Qt::Key_F1));
    // The item is where the teacher looks for it: on the window's menu or tool bar.
    auto *bar = static_cast<QWidget *>(w->findChild<QMenuBar *>());
    // The variable is a plain QWidget pointer so that it can hold either kind of bar; a tool bar
    // is looked for only when there is no menu bar.
    if (!bar)
        bar = w->findChild<QToolBar *>();
    QVERIFY(bar);
    QVERIFY(bar->actions().contains(item));

    // Triggers the action itself, so this path is tested without the keyboard or an active window.
    item->trigger();
    HelpWindow *help = helpOf(w.get());
    QVERIFY(help);
    QCOMPARE(help->document(), Guide::documentUrl(QStringLiteral("teacher.md")));
    QCOMPARE(headingOnTop(help), section);
    // The section lies below the document's title, so a view still at zero would not have moved to
    // it.
    QVERIFY(help->Browser->verticalScrollBar()->value() > 0);
}

void TestHelp::everyDocumentLoadsWithItsPicturesAndLinks_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("title");
    QTest::newRow("teacher") << "teacher.md" << "Руководство учителя";
    QTest::newRow("student") << "student.md" << "Инструкция для ученика";
    QTest::newRow("administrator") << "administrator.md" << "Руководство администратора";
}

void TestHelp::everyDocumentLoadsWithItsPicturesAndLinks()
{
    QFETCH(QString, document);
    QFETCH(QString, title);
    QWidget owner;
    HelpWindow *help = HelpWindow::open(&owner, document);
    QCOMPARE(help->Browser->document()->begin().text(), title);
    QCOMPARE(help->missingImages(), QStringList());
    // Links lead to the other documents in the program; none needs a network.
    const Contents c = contentsOf(help->Browser->document());
    for (const QString &link : c.links) {
        // A relative link takes its scheme from the current document and stays in qrc, while a
        // full web address keeps its own scheme and fails the next check.
        const QUrl target = help->document().resolved(QUrl(link));
        QCOMPARE(target.scheme(), QStringLiteral("qrc"));
        // QFile names a resource with a leading colon, so the path of a qrc URL needs one put in
        // front.
        QVERIFY2(QFile::exists(QLatin1Char(':') + target.path()), qPrintable(link));
    }
    // Works from the list collected earlier, since setSource replaces the document being shown.
    // Going backward after each link restores the base against which the next one is resolved.
    for (const QString &link : c.links) {
        help->Browser->setSource(help->document().resolved(QUrl(link)));
        QVERIFY(!help->Browser->document()->isEmpty());
        QCOMPARE(help->missingImages(), QStringList());
        help->Browser->backward();
    }
    QCOMPARE(help->document(), Guide::documentUrl(document));
}

void TestHelp::secondF1BringsTheSameWindowBack()
{
    const std::unique_ptr<QWidget> w = makeWindow(Program::Editor);
    w->show();
    QApplication::setActiveWindow(w.get());
    QTest::keyClick(w.get(), Qt::Key_F1);
    // QPointer turns null when the window is deleted, which the last check depends on; a raw
    // pointer would be left dangling.
    QPointer<HelpWindow> first = helpOf(w.get());
    QVERIFY(first);
    first->hide();
    QApplication::setActiveWindow(w.get());
    QTest::keyClick(w.get(), Qt::Key_F1);
    QCOMPARE(helpOf(w.get()), first.data());
    QVERIFY(first->isVisible());
    QCOMPARE(w->findChildren<HelpWindow *>().size(), 1);

    // Escape closes it for good.
    QApplication::setActiveWindow(first.data());
    QTest::keyClick(first.data(), Qt::Key_Escape);
    // Deletion through deleteLater waits for an event loop, and none runs here, so the pending
    // deletions are carried out by hand.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!first);
}

void TestHelp::missingDocumentIsSaidPlainly()
{
    QWidget owner;
    // Even for an unknown name open returns a window, and the notice takes the place of the
    // document's text.
    HelpWindow *help = HelpWindow::open(&owner, QStringLiteral("nothing.md"));
    QCOMPARE(help->Browser->toPlainText(), QStringLiteral("Справка «nothing.md» не найдена в программе."));
}

QTEST_MAIN(TestHelp)
#include "tst_help.moc"
