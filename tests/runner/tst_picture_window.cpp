/*
 * Drives the testing window through its question picture: enlarging it by mouse or key, closing
 * it, the clock running beneath it, and files changed or gone. Tests write their own JPEG files
 * into a temporary folder that stands for the program's, then send clicks, keys and ticks and look
 * at grabbed pixels. That folder is the state they share; it is set up before and emptied after
 * each run. Decoding and deletion end later than the call that starts them, so tests call
 * finishDecoding, or send the posted deletions, before checking what follows from them.
 */
#include "EnlargedPicture.h"
#include "LocalExam.h"
#include "MessageBox.h"
#include "PictureView.h"
#include "PictureLabel.h"
#include "ProgramDir.h"
#include "QuestionPicture.h"
#include "RegimTesta.h"
#include "TestFiles.h"
#include "Ticker.h"

#include <QApplication>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

// The question's picture in the testing window, enlarged on a click or a key.
class TestPictureWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    // Qt Test runs init and cleanup around each data row, not just around each function, so a row
    // starts with fresh folders and no picture of the row before.
    void init();
    void cleanup();

    void opensAndCloses_data();
    void opensAndCloses();
    void showsThePreviewUntilSharp_data();
    void showsThePreviewUntilSharp();
    void tellsThatItEnlarges();
    void clockRunsWhileOpen();
    void timeUpClosesIt();
    void changedPictureShownOnReturn();
    void missingPictureHasNothingToEnlarge();
    void pictureGoneBeforeEnlarging();

private:
    void writePicture(const QString &name, const QSize &size, const QColor &colour = Qt::green);
    std::unique_ptr<TFormRegimTesta> windowAtPicture(int kolMin = 10);

    // Stands for the program's folder, with Picture and Tests below it. The object lives for the
    // whole run, so its path stays the same while its contents come and go.
    QTemporaryDir m_dir;
};

void TestPictureWindow::initTestCase()
{
    // The attempt's keeper runs in this process, with the window's clock.
    LocalExam::install();
    // A failure in initTestCase keeps the test functions from running; without the folder they
    // could not write their files.
    QVERIFY(m_dir.isValid());
    QLocale::setDefault(QLocale(QStringLiteral("ru_RU")));
    // Ticks come from the tests' own calls of TimerTestTimer, so the elapsed time is exact however
    // slow the machine is.
    Ticker::setManualForTests(true);
}

void TestPictureWindow::init()
{
    setProgramDirForTests(m_dir.path());
    makeProgramFolders(m_dir.path());
    MessageBox::setTestMode(true);
}

void TestPictureWindow::cleanup()
{
    setProgramDirForTests(QString());
    // This removes the folder itself too, and m_dir does not make it again, so it is recreated
    // here for the next init. Windows held by a test's local variables are already destroyed by
    // now.
    QDir(m_dir.path()).removeRecursively();
    QDir().mkpath(m_dir.path());
}

// Fills the whole picture with one colour, so that scaling and JPEG loss hardly change it and a
// test can judge by a single pixel against a threshold. An existing file of that name is replaced,
// which changedPictureShownOnReturn relies on.
void TestPictureWindow::writePicture(const QString &name, const QSize &size, const QColor &colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QVERIFY(QImageWriter(m_dir.filePath(QStringLiteral("Picture/") + name), "jpeg").write(image));
}

// A window of two positions, one showing the picture "kot.jpg", the other a
// text; it stands at the picture.
std::unique_ptr<TFormRegimTesta> TestPictureWindow::windowAtPicture(int kolMin)
{
    // kolMin is the time allowed in minutes: with 1, the sixtieth tick ends the attempt.
    TTest t = sampleTest(2, 2, kolMin);
    t.vopros(1).Vopros.assign(QStringLiteral("kot.jpg"));
    const QString path = m_dir.filePath(QStringLiteral("Tests/t.tst"));
    writeTest(path, t);
    auto w = TFormRegimTesta::open(
        Registration{path, QStringLiteral("Петров"), QStringLiteral("Пётр"), QStringLiteral("Петрович")},
        nullptr);
    w->show();
    // The questions may come in either order. If the first position does not hold question 1, the
    // picture is at the second, one step ahead.
    if (w->attempt().poryadok(1) != 1)
        QTest::mouseClick(w->SpeedButtonNext, Qt::LeftButton);
    return w;
}

void TestPictureWindow::opensAndCloses_data()
{
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("close");
    QTest::addColumn<QSize>("stored");
    QTest::addColumn<QSize>("shown");
    QTest::addColumn<bool>("sharpFirst"); // else closed while it decodes

    // The offscreen screen is 800 × 800, 90 % of it 720 × 720: a photo is held
    // by the screen, a small picture by twice its size, a tiny one by the
    // question area.
    QTest::newRow("click, Escape") << "click" << "Escape" << QSize(1600, 1200) << QSize(720, 540) << true;
    // Twice 200 × 150 is 400 × 300, which is within 720 × 720, so the doubling decides.
    QTest::newRow("Enter, click") << "Enter" << "click" << QSize(200, 150) << QSize(400, 300) << true;
    // Twice 120 × 90 would be 240 × 180, narrower than the 257 of the question area, so the area
    // decides: 257 wide, and 90 · 257 / 120 = 192.75, cut to 192.
    QTest::newRow("Space, Enter") << "Space" << "Enter" << QSize(120, 90) << QSize(257, 192) << true;
    // The row closed without finishDecoding: closing has to work, and the object has to go,
    // whether or not the sharp picture has come.
    QTest::newRow("keypad Enter, Space") << "keypad Enter" << "Space" << QSize(1600, 1200) << QSize(720, 540) << false;
    QTest::newRow("click, close button") << "click" << "close button" << QSize(1200, 1600) << QSize(540, 720) << true;
}

void TestPictureWindow::opensAndCloses()
{
    QFETCH(QString, open);
    QFETCH(QString, close);
    QFETCH(QSize, stored);
    QFETCH(QSize, shown);
    QFETCH(bool, sharpFirst);
    writePicture(QStringLiteral("kot.jpg"), stored);
    auto w = windowAtPicture();
    QVERIFY(w->ImageVopros->isVisible());
    // Kept to show at the end that the keys and clicks meant for the picture did not move the
    // window to another question.
    const int tek = w->attempt().Tek;

    if (open == QLatin1String("click")) {
        QTest::mouseClick(w->ImageVopros, Qt::LeftButton);
    } else {
        // The picture is in the Tab order, after the boxes above it.
        w->EditTimerEndTest->setFocus();
        QTest::keyClick(w->EditTimerEndTest, Qt::Key_Tab);
        // The key below is sent straight to ImageVopros whatever has the focus, so this check is
        // what proves that Tab leads there.
        QCOMPARE(w->focusWidget(), w->ImageVopros);
        // Qt tells the two Enter keys apart: Key_Return is the main one, Key_Enter the one on the
        // keypad. Both have to open the picture.
        const Qt::Key key = open == QLatin1String("Space") ? Qt::Key_Space
                            : open == QLatin1String("Enter") ? Qt::Key_Return
                                                            : Qt::Key_Enter;
        QTest::keyClick(w->ImageVopros, key, open == QLatin1String("keypad Enter") ? Qt::KeypadModifier
                                                                                   : Qt::NoModifier);
    }

    // A QPointer turns null when its object is destroyed, which is how the deletion is seen
    // further down without touching a dead object.
    QPointer<EnlargedPicture> enlarged = w->FormPicture;
    QVERIFY(enlarged);
    QVERIFY(enlarged->isVisible());
    QCOMPARE(enlarged->parentWidget(), w.get());
    QVERIFY(enlarged->isModal());
    QCOMPARE(enlarged->windowTitle(), QStringLiteral("kot.jpg"));
    // The sizes in the table hold for this screen only, so a different one is reported here before
    // any size is compared.
    QCOMPARE(w->screen()->availableGeometry().size(), QSize(800, 800));
    // At its size at once, the small picture standing in until it is decoded.
    const QImage standIn = enlarged->ImagePicture->grab().toImage();
    QCOMPARE(standIn.size(), shown);
    QCOMPARE(enlarged->size(), shown);
    // The file is pure green; the threshold leaves room for what JPEG and scaling change.
    QVERIFY(qGreen(standIn.pixel(shown.width() / 2, shown.height() / 2)) > 200);
    if (sharpFirst) {
        enlarged->finishDecoding();
        QVERIFY(enlarged->isDecoded());
        const QImage sharp = enlarged->ImagePicture->grab().toImage();
        QCOMPARE(sharp.size(), shown);
        QCOMPARE(enlarged->size(), shown);
        QVERIFY(qGreen(sharp.pixel(shown.width() / 2, shown.height() / 2)) > 200);
    }

    if (close == QLatin1String("Escape"))
        QTest::keyClick(enlarged, Qt::Key_Escape);
    else if (close == QLatin1String("Enter"))
        QTest::keyClick(enlarged, Qt::Key_Return);
    else if (close == QLatin1String("Space"))
        QTest::keyClick(enlarged, Qt::Key_Space);
    else if (close == QLatin1String("click"))
        QTest::mouseClick(enlarged->ImagePicture, Qt::LeftButton);
    else
        QVERIFY(enlarged->close());
    QVERIFY(!enlarged->isVisible());
    // Closed is deleted, with its picture.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The window is still alive here, so the picture was deleted because it was closed and not
    // along with its parent.
    QVERIFY(!enlarged);
    QVERIFY(!w->FormPicture);

    QVERIFY(w->isVisible());
    QCOMPARE(w->attempt().Tek, tek);
    QVERIFY(w->TimerTest->isActive());
    QCOMPARE(MessageBox::takeShownTexts(), QStringList());
}

void TestPictureWindow::showsThePreviewUntilSharp_data()
{
    QTest::addColumn<bool>("withPreview");
    QTest::newRow("preview") << true;
    QTest::newRow("no preview: the window's colour") << false;
}

// Opens the picture over a plain widget instead of the testing window, so the test chooses the
// preview itself. Its colours differ from the file's, so each grab tells which of the two is on
// show.
void TestPictureWindow::showsThePreviewUntilSharp()
{
    QFETCH(bool, withPreview);
    writePicture(QStringLiteral("kot.jpg"), QSize(1600, 1200), Qt::green);
    // A preview unlike the file: red left half, blue right half.
    QImage preview(257, 192, QImage::Format_RGB32);
    preview.fill(Qt::blue);
    for (int y = 0; y < preview.height(); ++y)
        for (int x = 0; x < preview.width() / 2; ++x)
            preview.setPixel(x, y, qRgb(255, 0, 0));
    QWidget owner;
    owner.show();
    QPointer<EnlargedPicture> enlarged = EnlargedPicture::openOver(
        &owner, m_dir.filePath(QStringLiteral("Picture/kot.jpg")), withPreview ? preview : QImage());
    QVERIFY(enlarged);
    const QSize shown(720, 540);
    QCOMPARE(enlarged->size(), shown);

    const QImage standIn = enlarged->ImagePicture->grab().toImage();
    QCOMPARE(standIn.size(), shown);
    const QRgb window = enlarged->palette().color(QPalette::Window).rgb();
    // Two points in each half, one of them near a corner: the preview has to fill the full 720 ×
    // 540 and not lie small in the middle.
    for (const QPoint at : {QPoint(10, 10), QPoint(170, 270), QPoint(550, 270), QPoint(709, 529)}) {
        const QRgb pixel = standIn.pixel(at);
        if (!withPreview)
            QCOMPARE(pixel, window);
        else if (at.x() < shown.width() / 2)
            QVERIFY2(qRed(pixel) > 240 && qBlue(pixel) < 15, qPrintable(QString::number(pixel, 16)));
        else
            QVERIFY2(qBlue(pixel) > 240 && qRed(pixel) < 15, qPrintable(QString::number(pixel, 16)));
    }
    // Scaled smoothly: the border between the halves is a blend.
    if (withPreview) {
        // The red part is 128 of 257 columns, so its edge lands near 128 · 720 / 257 ≈ 358, inside
        // the columns searched. Scaling without smoothing would leave each pixel purely red or
        // blue and the count at 0.
        int blends = 0;
        for (int x = 340; x < 380; ++x)
            blends += qRed(standIn.pixel(x, 270)) > 40 && qBlue(standIn.pixel(x, 270)) > 40;
        QVERIFY(blends >= 1);
    }

    enlarged->finishDecoding();
    QVERIFY(enlarged->isDecoded());
    QCOMPARE(enlarged->ImagePicture->pixmap().size(), shown);
    const QImage sharp = enlarged->ImagePicture->grab().toImage();
    QCOMPARE(sharp.size(), shown);
    // The corner points were red and blue in the preview; low red and blue here mean that nothing
    // of it is left.
    for (const QPoint at : {QPoint(10, 10), QPoint(360, 270), QPoint(709, 529)})
        QVERIFY(qGreen(sharp.pixel(at)) > 200 && qRed(sharp.pixel(at)) < 60 && qBlue(sharp.pixel(at)) < 60);
    enlarged->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!enlarged);
    QCOMPARE(MessageBox::takeShownTexts(), QStringList());
}

void TestPictureWindow::tellsThatItEnlarges()
{
    writePicture(QStringLiteral("kot.jpg"), QSize(600, 300));
    auto w = windowAtPicture();
    QCOMPARE(w->ImageVopros->toolTip(), QStringLiteral("Щёлкните, чтобы увеличить"));
    QCOMPARE(w->ImageVopros->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(w->ImageVopros->focusPolicy(), Qt::StrongFocus);
    // The question area is laid out as before.
    QCOMPARE(w->ImageVopros->geometry(), QRect(QPoint(144, 16), PictureArea));
    // The width decides: 300 · 257 / 600 = 128.5, cut to 128. The label keeps the size of the
    // whole area though the picture in it is lower.
    QCOMPARE(w->ImageVopros->pixmap().size(), QSize(257, 128));
}

void TestPictureWindow::clockRunsWhileOpen()
{
    writePicture(QStringLiteral("kot.jpg"), QSize(600, 300));
    auto w = windowAtPicture();
    QTest::mouseClick(w->ImageVopros, Qt::LeftButton);
    QVERIFY(w->FormPicture);
    // Nothing waits in a loop of its own: the window's ticks go on.
    for (int i = 0; i < 3; ++i)
        w->TimerTestTimer();
    QVERIFY(w->TimerTest->isActive());
    // One tick is one second, so three calls read as three seconds.
    QCOMPARE(w->EditTime->text(), QStringLiteral("0 : 0 : 3"));
    QVERIFY(w->FormPicture && w->FormPicture->isVisible());
    // The deletion is only posted by now; as a child of the window, the picture goes with it at
    // the latest when the test ends.
    w->FormPicture->close();
}

void TestPictureWindow::timeUpClosesIt()
{
    writePicture(QStringLiteral("kot.jpg"), QSize(600, 300));
    auto w = windowAtPicture(1);
    QTest::mouseClick(w->ImageVopros, Qt::LeftButton);
    QPointer<EnlargedPicture> enlarged = w->FormPicture;
    QVERIFY(enlarged);
    // One second short of the allowed minute, to show that the picture stays open right up to the
    // end.
    for (int i = 0; i < 59; ++i)
        w->TimerTestTimer();
    QVERIFY(enlarged->isVisible());
    w->TimerTestTimer(); // the allowed minute is over
    QVERIFY(!enlarged->isVisible());
    QVERIFY(w->isVisible());
    // Clears the closed picture away, so that an empty FormPicture after the next click means that
    // no new one was opened.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The rest as with no picture open: the student is told at once, the
    // clock stops, and every later move is refused with the same message.
    QCOMPARE(MessageBox::takeShownTexts(), QStringList{QStringLiteral("Извините, но время тестирования истекло !")});
    QVERIFY(!w->TimerTest->isActive());
    QTest::mouseClick(w->ImageVopros, Qt::LeftButton);
    QVERIFY(!w->FormPicture);
    // Taking the texts also empties the list, so this is the message of the second click alone.
    QCOMPARE(MessageBox::takeShownTexts(), QStringList{QStringLiteral("Извините, но время тестирования истекло !")});
    QVERIFY(!w->TimerTest->isActive());
    QTest::mouseClick(w->SpeedButtonNext, Qt::LeftButton);
    QCOMPARE(MessageBox::takeShownTexts(), QStringList{QStringLiteral("Извините, но время тестирования истекло !")});
}

void TestPictureWindow::changedPictureShownOnReturn()
{
    writePicture(QStringLiteral("kot.jpg"), QSize(600, 300), Qt::green);
    auto w = windowAtPicture();
    QVERIFY(qGreen(w->ImageVopros->pixmap().toImage().pixel(100, 60)) > 200);
    // To the text and back: Next then Previous at position 1, the reverse at 2.
    QToolButton *away = w->attempt().Tek == 1 ? w->SpeedButtonNext : w->SpeedButtonPred;
    QToolButton *back = away == w->SpeedButtonNext ? w->SpeedButtonPred : w->SpeedButtonNext;
    QTest::mouseClick(away, Qt::LeftButton);
    QVERIFY(w->MemoVopros->isVisible());

    // Both shape and colour change, so a picture kept from before would fail twice: 600 × 300
    // gives 257 × 128, while 300 × 600 gives 108 × 217.
    writePicture(QStringLiteral("kot.jpg"), QSize(300, 600), Qt::red);
    QFile picture(m_dir.filePath(QStringLiteral("Picture/kot.jpg")));
    QVERIFY(picture.open(QIODevice::ReadWrite));
    // Two writes in quick succession could carry the same file time. Five seconds ahead makes the
    // new file's time differ for certain. ReadWrite opens the file without emptying it.
    QVERIFY(picture.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
    picture.close();
    QTest::mouseClick(back, Qt::LeftButton);
    QVERIFY(w->ImageVopros->isVisible());
    QCOMPARE(w->ImageVopros->pixmap().size(), QSize(108, 217));
    QVERIFY(qRed(w->ImageVopros->pixmap().toImage().pixel(50, 100)) > 200);
    QCOMPARE(MessageBox::takeShownTexts(), QStringList());
}

void TestPictureWindow::missingPictureHasNothingToEnlarge()
{
    auto w = windowAtPicture(); // no kot.jpg in the Picture folder
    // Takes the error shown on opening, so that the empty list at the end speaks only for the
    // attempts to enlarge.
    const auto shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().kind, MessageBox::Kind::Error);
    QVERIFY(shown.first().text.startsWith(QStringLiteral("Не удалось показать рисунок")));
    QVERIFY(!w->ImageVopros->isVisible());
    QCOMPARE(w->MemoVopros->toPlainText(), QStringLiteral("Рисунок не найден: kot.jpg"));

    // Neither a click, nor Tab and Enter, nor the handler itself opens anything.
    QTest::mouseClick(w->ImageVopros, Qt::LeftButton);
    w->EditTimerEndTest->setFocus();
    QTest::keyClick(w->EditTimerEndTest, Qt::Key_Tab);
    // Qt passes over hidden widgets when Tab moves the focus, so the hidden picture cannot be
    // reached this way.
    QVERIFY(w->focusWidget() != w->ImageVopros);
    w->ImageVoprosClick();
    QVERIFY(!w->FormPicture);
    // Looks among the window's children as well, which would find a picture opened but not held in
    // FormPicture.
    QVERIFY(!w->findChild<EnlargedPicture *>());
    QCOMPARE(MessageBox::takeShownTexts(), QStringList());
}

void TestPictureWindow::pictureGoneBeforeEnlarging()
{
    writePicture(QStringLiteral("kot.jpg"), QSize(600, 300));
    auto w = windowAtPicture();
    // The window has already loaded its small picture, so only the enlarging meets the missing
    // file.
    QVERIFY(QFile::remove(m_dir.filePath(QStringLiteral("Picture/kot.jpg"))));
    QTest::mouseClick(w->ImageVopros, Qt::LeftButton);
    QVERIFY(!w->FormPicture);
    const auto shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().kind, MessageBox::Kind::Error);
    // Only the start and the end are compared, as the text between them may vary.
    QVERIFY2(shown.first().text.startsWith(QStringLiteral("Не удалось увеличить рисунок"))
                 && shown.first().text.endsWith(QStringLiteral("kot.jpg»: файл не найден.")),
             qPrintable(shown.first().text));
    QVERIFY(w->ImageVopros->isVisible()); // the small one stays as it was
}

// Creates the QApplication that widgets need before the first test. The moc file follows because a
// class with Q_OBJECT is defined in this .cpp and not in a header.
QTEST_MAIN(TestPictureWindow)
#include "tst_picture_window.moc"
