/*
 * Checks that pictures shown in the attempt dialog can be enlarged by mouse and by keyboard, and
 * that a picture which cannot be found offers no link. Qt Test runs init() before each test
 * function and cleanup() after it, so each one works on a fresh temporary program folder with one
 * test and one result. The loaded journal is kept in a member, from which openDialog() shows the
 * single attempt. Pictures are found in the dialog's text document by links of the form
 * "picture:N", where N is the position of the question.
 */
#include "AttemptDialog.h"
#include "EnlargedPicture.h"
#include "JournalFixture.h"
#include "Loader.h"
#include "MessageBox.h"
#include "PictureLabel.h"
#include "PictureView.h"
#include "ProgramDir.h"
#include "QuestionPicture.h"

#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>

using namespace journal;

// A question's picture in the journal's attempt detail enlarges as in the runner.
class TestJournalPicture : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void picturesAreLinks();
    void clickEnlarges();
    void tabAndEnterEnlarge();

private:
    std::unique_ptr<AttemptDialog> openDialog();
    QString path(const QString &relative) const { return m_dir->filePath(relative); }
    // Returns a cursor at the start of the first fragment with this link, or a null cursor if
    // there is none; callers check for that.
    static QTextCursor cursorAt(const QTextBrowser *browser, const QString &href);

    std::unique_ptr<QTemporaryDir> m_dir;
    Journal m_journal;
};

void TestJournalPicture::init()
{
    // Assigning the new folder also removes the one left from the test before.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The override must stand before the journal is loaded and the dialog opened, so that program
    // folders are looked up in the temporary folder.
    setProgramDirForTests(m_dir->path());
    makeProgramFolders(m_dir->path());
    MessageBox::setTestMode(true);

    // The test lies in a folder of its own with its Picture folder beside;
    // "схема.jpg" is in the program's Picture folder, "карта.jpg" only beside
    // the test, "нет такого.jpg" nowhere.
    QVERIFY(QDir(m_dir->path()).mkpath("class/Tests") && QDir(m_dir->path()).mkpath("class/Picture"));
    TTest t = testRecord(QStringLiteral("Рисунки"), 3, {2, 3, 4});
    // The question's whole text is a file name, and this is what makes it a picture question.
    t.vopros(1).Vopros.assign(QStringLiteral("схема.jpg"));
    t.vopros(2).Vopros.assign(QStringLiteral("нет такого.jpg"));
    t.vopros(3).Vopros.assign(QStringLiteral("карта.jpg"));
    writeRecord(path("class/Tests/pics.tst"), t);
    QImage picture(600, 300, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QVERIFY(picture.save(path("Picture/схема.jpg"), "JPEG"));
    // Scaling to 300 × 600 ignores the proportions and gives an upright picture. With one wide and
    // one tall picture, both the width and the height of the screen get to limit the enlarged
    // size.
    QVERIFY(picture.scaled(300, 600).save(path("class/Picture/карта.jpg"), "JPEG"));
    writeRecord(path("Rezult/Зуев.tst"),
                resultRecord(QStringLiteral("Зуев"), answersTo(t, {1, 2, 3}, {true, false, true})));
    m_journal = loadJournal({{path("Rezult")}, {path("class/Tests")}});
    QCOMPARE(m_journal.attempts.size(), 1);
    QVERIFY(m_journal.attempts.first().test() >= 0);
}

void TestJournalPicture::cleanup()
{
    // Fails the test if any message box was raised while it ran. The line below clears the program
    // folder override, which outlives the test object's folder otherwise.
    QCOMPARE(MessageBox::takeShownTexts(), QStringList());
    setProgramDirForTests(QString());
}

std::unique_ptr<AttemptDialog> TestJournalPicture::openDialog()
{
    auto d = std::make_unique<AttemptDialog>(m_journal, 0, Grades{});
    d->show();
    return d;
}

QTextCursor TestJournalPicture::cursorAt(const QTextBrowser *browser, const QString &href)
{
    const QTextDocument *document = browser->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().anchorHref() == href) {
                // The cursor needs a document it may change, so it is made from the browser and
                // not from the constant pointer above.
                QTextCursor cursor(browser->document());
                cursor.setPosition(it.fragment().position());
                return cursor;
            }
        }
    }
    return QTextCursor();
}

void TestJournalPicture::picturesAreLinks()
{
    const auto d = openDialog();
    QStringList links;
    const QTextDocument *document = d->BrowserAttempt->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isAnchor())
                continue;
            // The link has to lie on the image itself, not on text beside it.
            QVERIFY(format.isImageFormat());
            QCOMPARE(format.toolTip(), PictureLabel::Hint);
            links.append(format.anchorHref());
        }
    }
    // The missing picture is named in words and has nothing to enlarge.
    QCOMPARE(links, (QStringList{QStringLiteral("picture:1"), QStringLiteral("picture:3")}));
    QVERIFY(d->BrowserAttempt->toPlainText().contains(QStringLiteral("рисунок «нет такого.jpg» не показан")));
    // There is no link to click for question 2, so the signal is sent by hand. The dialog must
    // ignore a position that has no picture.
    emit d->BrowserAttempt->anchorClicked(QUrl(QStringLiteral("picture:2")));
    QVERIFY(!d->findChild<EnlargedPicture *>());
}

void TestJournalPicture::clickEnlarges()
{
    const auto d = openDialog();
    QTextBrowser *browser = d->BrowserAttempt;
    // The screen allows 90 % of 800, which is 720. The 600 × 300 picture grows by 1.2 to 720 ×
    // 360, and the 300 × 600 one to 360 × 720.
    for (const auto &[href, title, shown] :
         {std::tuple{"picture:1", "схема.jpg", QSize(720, 360)}, std::tuple{"picture:3", "карта.jpg", QSize(360, 720)}}) {
        QTextCursor cursor = cursorAt(browser, QLatin1String(href));
        QVERIFY(!cursor.isNull());
        browser->setTextCursor(cursor);
        // The picture may lie below the visible part, and a click reaches only what is in the
        // viewport. The cursor's rectangle is a thin strip at the picture's left edge, so the
        // click goes 20 pixels to the right, at half height.
        browser->ensureCursorVisible();
        const QRect at = browser->cursorRect(cursor);
        QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, QPoint(at.left() + 20, at.center().y()));

        QPointer<EnlargedPicture> enlarged = d->findChild<EnlargedPicture *>();
        QVERIFY2(enlarged && enlarged->isVisible(), href);
        QVERIFY(enlarged->isModal());
        QCOMPARE(enlarged->windowTitle(), QString::fromUtf8(title));
        // The offscreen screen's 800 × 800, 90 % of it.
        QCOMPARE(d->screen()->availableGeometry().size(), QSize(800, 800));
        // The attempt's small picture stands in, then the sharp one: both dark cyan.
        const auto showsThePicture = [&] {
            // Dark cyan is 0, 128, 128; the loose limits allow for JPEG losses and scaling.
            const QImage onScreen = enlarged->ImagePicture->grab().toImage();
            const QRgb centre = onScreen.pixel(shown.width() / 2, shown.height() / 2);
            return onScreen.size() == shown && qRed(centre) < 40 && qGreen(centre) > 100 && qBlue(centre) > 100;
        };
        QVERIFY(showsThePicture());
        // Completes the decoding here, so that the second look at the picture does not depend on
        // timing.
        enlarged->finishDecoding();
        QVERIFY(enlarged->isDecoded());
        QVERIFY(showsThePicture());
        QTest::keyClick(enlarged, Qt::Key_Escape);
        // Deferred deletions wait for the event loop, so they are delivered by hand. The QPointer
        // then turns null, and the next round cannot find the old window among the dialog's
        // children.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!enlarged);
    }
    // Escape must close the enlarged picture alone and leave the dialog open.
    QVERIFY(d->isVisible());
}

void TestJournalPicture::tabAndEnterEnlarge()
{
    const auto d = openDialog();
    QTextBrowser *browser = d->BrowserAttempt;
    browser->setFocus();
    // Tab looks for the next link from the cursor, so the start of the text makes the first
    // picture the one reached.
    browser->moveCursor(QTextCursor::Start);
    QTest::keyClick(browser, Qt::Key_Tab); // the first link: the picture of position 1
    QTest::keyClick(browser, Qt::Key_Return);
    QPointer<EnlargedPicture> enlarged = d->findChild<EnlargedPicture *>();
    QVERIFY(enlarged && enlarged->isVisible());
    QCOMPARE(enlarged->windowTitle(), QStringLiteral("схема.jpg"));
    // Return closes the enlarged picture as well as opening it. Here it is enough that the window
    // is hidden; its deletion is checked in clickEnlarges().
    QTest::keyClick(enlarged, Qt::Key_Return);
    QVERIFY(!enlarged->isVisible());
}

QTEST_MAIN(TestJournalPicture)
#include "tst_journal_picture.moc"
