/*
 * Tests how JPEG files become pictures for the screen: the size chosen for them, the turn a camera
 * recorded, the reason given on failure, and the cache that keeps decoded pictures. Most tests
 * write a JPEG into a shared temporary folder, load it through the code under test and compare
 * size and pixels with worked numbers or with what Qt's own reader gives for the same file. The
 * size and path tests need no file and check bare calculations. Qt Test runs a function ending in
 * _data first and then calls its partner once for each row. The folder outlives the single tests,
 * so file names have to be chosen with the other tests in mind.
 */
#include "FileBytes.h"
#include "JpegFiles.h"
#include "PictureCache.h"
#include "QuestionPicture.h"

#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTest>

// Qt Test finds the tests through the meta-object and runs the private slots in the order declared
// here. The helper jpeg() stays outside the slots section so that it is not taken for a test.
class TestPicture : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this once before the other slots. If it fails, the tests are not run, which is
    // right because most of them write into m_dir.
    void initTestCase();
    void fitted_data();
    void fitted();
    void decodedAtTheShownSize_data();
    void decodedAtTheShownSize();
    void cameraOrientationIsApplied();
    void likeQtsReader_data();
    void likeQtsReader();
    void failures_data();
    void failures();
    void pathsStayInThePictureFolder_data();
    void pathsStayInThePictureFolder();
    void enlarged_data();
    void enlarged();
    void enlargedDecodedUprightAtItsSize();
    void enlargedTurnedAsQtTurnsIt_data();
    void enlargedTurnedAsQtTurnsIt();

    void cacheServesASecondShowing();
    void cacheSeesAChangedFile_data();
    void cacheSeesAChangedFile();
    void cacheDoesNotServeAVanishedFile();
    void cacheKeepsAFewPicturesOnly();

private:
    // Writes a JPEG whose left half is red and whose right half has the colour given, and returns
    // its path. The size is that of the stored pixels: with a quarter turn, 800 × 400 is seen
    // upright as 400 × 800.
    QString jpeg(const QString &name, const QSize &size,
                 QImageIOHandler::Transformations turn = QImageIOHandler::TransformationNone,
                 const QColor &right = Qt::white);
    // Shared by the tests and removed with its contents when the test object is destroyed. No test
    // may create none.jpg here, because two tests rely on its absence.
    QTemporaryDir m_dir;
};

void TestPicture::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

QString TestPicture::jpeg(const QString &name, const QSize &size,
                          QImageIOHandler::Transformations turn, const QColor &right)
{
    QImage image(size, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the whole area is filled before the left half is
    // painted over.
    image.fill(right);
    // A red left half tells which way the picture was turned.
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width() / 2; ++x)
            image.setPixel(x, y, qRgb(255, 0, 0));
    const QString path = m_dir.filePath(name);
    QImageWriter writer(path, "jpeg");
    // The turn is recorded in the file as its orientation, and the pixels are stored as painted. A
    // reader that ignores the record shows the red half on the left.
    writer.setTransformation(turn);
    // The QVERIFY macros leave by a bare return, which a function returning a QString cannot do. A
    // failed write is therefore only logged, and the caller notices it when its own check of the
    // loaded picture fails.
    if (!writer.write(image))
        qWarning() << writer.errorString();
    return path;
}

void TestPicture::fitted_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("shown");

    // The question area is 257 × 217, and the side that hits its limit first decides the scale.
    // Here 257 × 4000 / 6000 = 171.3, and fractions are cut off, not rounded: the portrait row
    // gets 108 from 108.5.
    QTest::newRow("big photo, landscape") << QSize(6000, 4000) << QSize(257, 171);
    QTest::newRow("portrait") << QSize(2000, 4000) << QSize(108, 217);
    QTest::newRow("small picture grows") << QSize(100, 50) << QSize(257, 128);
    QTest::newRow("exact fit") << QSize(257, 217) << QSize(257, 217);
    // 257 × 1 / 5000 comes to 0 when cut off, yet the expected height is 1: a side must not
    // vanish, or there would be no picture to show.
    QTest::newRow("thin line") << QSize(5000, 1) << QSize(257, 1);
}

void TestPicture::fitted()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, shown);
    QCOMPARE(fittedSize(picture), shown);
}

void TestPicture::decodedAtTheShownSize_data()
{
    QTest::addColumn<QSize>("stored");
    QTest::addColumn<QSize>("shown");
    // One row shrinks the stored picture and the other enlarges it, so both directions of scaling
    // are covered. 257 × 1200 / 1600 = 192.75 gives 192.
    QTest::newRow("down") << QSize(1600, 1200) << QSize(257, 192);
    QTest::newRow("up") << QSize(60, 40) << QSize(257, 171);
}

void TestPicture::decodedAtTheShownSize()
{
    QFETCH(QSize, stored);
    QFETCH(QSize, shown);
    QString why;
    const QImage image = loadQuestionPicture(jpeg("p.jpg", stored), &why);
    QVERIFY2(!image.isNull(), qPrintable(why));
    QCOMPARE(image.size(), shown);
    // The reason is set aside for failures: after a successful load the string must still be
    // empty.
    QVERIFY(why.isEmpty());
}

void TestPicture::cameraOrientationIsApplied()
{
    // Width and height swap before fitting: 217 × 400 / 800 = 108.5 gives the width 108. Fitting
    // the stored 800 × 400 instead would give 257 × 128.
    const QString path = jpeg("turned.jpg", QSize(800, 400), QImageIOHandler::TransformationRotate90);
    QString why;
    const QImage image = loadQuestionPicture(path, &why);
    QVERIFY2(!image.isNull(), qPrintable(why));
    // Stored 800 × 400 and turned a quarter: shown upright as 400 × 800 fitted.
    QCOMPARE(image.size(), QSize(108, 217));
    // The red left half is now on top.
    QCOMPARE(qRed(image.pixel(54, 20)) > 200 && qGreen(image.pixel(54, 20)) < 60, true);
    // Green tells the halves apart, being 0 in red and 255 in white. The halves meet near y = 108,
    // so rows 20 and 200 lie well clear of the blur that scaling and compression leave there.
    QCOMPARE(qGreen(image.pixel(54, 200)) > 200, true);
}

void TestPicture::likeQtsReader_data()
{
    QTest::addColumn<QSize>("stored");
    QTest::addColumn<int>("orientation"); // 0: no EXIF block
    QTest::addColumn<bool>("bigEndian");  // the EXIF block's byte order
    QTest::addColumn<JpegKind>("kind");
    QTest::addColumn<bool>("progressive");
    QTest::addColumn<int>("restartRows");
    QTest::addColumn<QSize>("screen"); // empty: the question area

    // A default QSize is empty, and likeQtsReader() takes an empty screen as the sign to load for
    // the question area instead of enlarging.
    const QSize area;
    // 90 % of it is 1296 × 972, the enlarged size of a 4:3 photo.
    const QSize screen(1440, 1080);
    const auto colour = JpegKind::Colour;
    QTest::newRow("photo, question area") << QSize(1600, 1200) << 0 << false << colour << false << 0 << area;
    QTest::newRow("photo, enlarged") << QSize(2000, 1500) << 0 << false << colour << false << 0 << screen;
    QTest::newRow("photo, enlarged on a small screen") << QSize(1600, 1200) << 0 << false << colour << false << 0 << QSize(800, 600);
    QTest::newRow("odd size") << QSize(333, 201) << 0 << false << colour << false << 0 << area;
    // Twice 333 × 201 is 666 × 402, which lies inside 1296 × 972, so the limit of twice the size
    // decides here and not the screen.
    QTest::newRow("odd size, enlarged twice") << QSize(333, 201) << 0 << false << colour << false << 0 << screen;
    QTest::newRow("below the area") << QSize(120, 90) << 0 << false << colour << false << 0 << area;
    QTest::newRow("one pixel") << QSize(1, 1) << 0 << false << colour << false << 0 << area;
    QTest::newRow("one pixel, enlarged") << QSize(1, 1) << 0 << false << colour << false << 0 << screen;
    // 257 × 3 / 900 is 0.86, so the height is raised to 1 and the whole strip is squeezed into one
    // row of pixels.
    QTest::newRow("thin strip") << QSize(900, 3) << 0 << false << colour << false << 0 << area;
    // Orientations 5 to 8 swap width and height, 1 to 4 do not: 640 × 480 is shown as 257 × 192
    // for the first four and as 162 × 217 for the others.
    for (int orientation = 1; orientation <= 8; ++orientation)
        QTest::addRow("orientation %d", orientation) << QSize(640, 480) << orientation << false << colour << false << 0 << area;
    QTest::newRow("orientation 3, big-endian EXIF") << QSize(640, 480) << 3 << true << colour << false << 0 << area;
    QTest::newRow("orientation 5, big-endian EXIF, enlarged") << QSize(900, 600) << 5 << true << colour << false << 0 << screen;
    QTest::newRow("orientation 8, enlarged") << QSize(900, 600) << 8 << false << colour << false << 0 << screen;
    QTest::newRow("grey") << QSize(800, 600) << 0 << false << JpegKind::Grey << false << 0 << area;
    QTest::newRow("grey, enlarged") << QSize(800, 600) << 0 << false << JpegKind::Grey << false << 0 << screen;
    QTest::newRow("CMYK") << QSize(800, 600) << 0 << false << JpegKind::Cmyk << false << 0 << area;
    QTest::newRow("YCCK, enlarged") << QSize(800, 600) << 0 << false << JpegKind::Ycck << false << 0 << screen;
    QTest::newRow("progressive") << QSize(1200, 900) << 0 << false << colour << true << 0 << area;
    QTest::newRow("progressive, turned, enlarged") << QSize(1500, 1000) << 6 << false << colour << true << 0 << screen;
    QTest::newRow("progressive grey") << QSize(700, 500) << 0 << false << JpegKind::Grey << true << 0 << area;
    QTest::newRow("restart markers") << QSize(1000, 750) << 0 << false << colour << false << 1 << area;
    QTest::newRow("restart markers, enlarged") << QSize(1000, 750) << 0 << false << colour << false << 1 << screen;
}

// Loads one encoded file twice, through Qt's reader at full size and through the code under test
// at the shown size, then scales Qt's picture to that size and compares the two pixel by pixel.
// Qt's result is the yardstick, so the rows need no expected sizes or colours of their own.
void TestPicture::likeQtsReader()
{
    QFETCH(QSize, stored);
    QFETCH(int, orientation);
    QFETCH(bool, bigEndian);
    QFETCH(JpegKind, kind);
    QFETCH(bool, progressive);
    QFETCH(int, restartRows);
    QFETCH(QSize, screen);

    JpegOptions options{kind, progressive, restartRows, orientation ? exifBlock(orientation, bigEndian) : QByteArray()};
    const QString path = m_dir.filePath(QStringLiteral("like.jpg"));
    writeBytes(path, encodeJpeg(photoLike(stored), options));

    QImageReader reader(path, "jpeg");
    // QImageReader ignores the recorded orientation unless told otherwise. Without this the
    // reference would lie on its side for orientations 5 to 8.
    reader.setAutoTransform(true);
    const QImage reference = reader.read();
    QVERIFY2(!reference.isNull(), qPrintable(reader.errorString()));
    QString why;
    // The size found for the file must already be the turned one, since the shown size is worked
    // out from it.
    QCOMPARE(uprightPictureSize(path, &why), reference.size());
    const QSize shown = screen.isEmpty() ? fittedSize(reference.size()) : enlargedSize(reference.size(), screen);

    const QImage image = screen.isEmpty() ? loadQuestionPicture(path, &why) : loadEnlargedPicture(path, &why, screen);
    QVERIFY2(!image.isNull(), qPrintable(why));
    QCOMPARE(image.size(), shown);
    // The comparison below reads scan lines as QRgb, which holds only for a format of 32 bits a
    // pixel. For the same reason the reference is converted first: a grey JPEG, for one, is read
    // by Qt with 8 bits a pixel.
    QCOMPARE(image.format(), QImage::Format_RGB32);

    const QImage expected = reference.convertToFormat(QImage::Format_RGB32)
                                .scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    qint64 difference = 0;
    for (int y = 0; y < shown.height(); ++y) {
        const QRgb *a = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        const QRgb *b = reinterpret_cast<const QRgb *>(expected.constScanLine(y));
        for (int x = 0; x < shown.width(); ++x)
            difference += std::abs(qRed(a[x]) - qRed(b[x])) + std::abs(qGreen(a[x]) - qGreen(b[x]))
                          + std::abs(qBlue(a[x]) - qBlue(b[x]));
    }
    // The sum covers three channels of each pixel. For 257 × 192 that is 148,032 values, so the
    // differences may add up to just under 888,192. A mean leaves room for another way of scaling,
    // while a wrong turn or wrong colours over the whole picture push it far higher.
    const double perChannel = double(difference) / (3.0 * shown.width() * shown.height());
    QVERIFY2(perChannel < 6, qPrintable(QStringLiteral("mean difference %1 per channel").arg(perChannel)));
}

void TestPicture::failures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("why");
    QTest::newRow("missing") << "none.jpg" << "файл не найден";
    // The content decides, not the name: a valid picture in another format is refused although its
    // suffix says JPEG.
    QTest::newRow("a PNG named .jpg") << "png.jpg" << "файл не является рисунком JPEG";
    QTest::newRow("text") << "text.jpg" << "файл не является рисунком JPEG";
    // A folder bearing the name of a picture gives the same reason as a missing file.
    QTest::newRow("a folder") << "folder.jpg" << "файл не найден";
}

void TestPicture::failures()
{
    QFETCH(QString, name);
    QFETCH(QString, why);

    // The format is named outright because save() would otherwise choose it from the .jpg suffix.
    // The three files are made anew for every row, and the row then loads just one name.
    QImage(40, 40, QImage::Format_RGB32).save(m_dir.filePath("png.jpg"), "png");
    QFile text(m_dir.filePath("text.jpg"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    // Closing writes out the buffered text. Without it the loader could meet an empty file.
    text.close();
    QDir(m_dir.path()).mkpath("folder.jpg");

    QString reason;
    QVERIFY(loadQuestionPicture(m_dir.filePath(name), &reason).isNull());
    // Only the beginning is compared, so a reason may carry further details after the fixed words.
    QVERIFY2(reason.startsWith(why), qPrintable(reason));
}

void TestPicture::pathsStayInThePictureFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");
    QTest::newRow("plain") << "cat.jpg" << "/lab/Picture/cat.jpg";
    QTest::newRow("with blanks") << "мой кот.jpg" << "/lab/Picture/мой кот.jpg";
    QTest::newRow("subfolder") << "zoo/cat.jpg" << "/lab/Picture/zoo/cat.jpg";
    // Joined to the folder this becomes /lab/Tests/x.jpg, which lies outside it.
    QTest::newRow("up and out") << "../Tests/x.jpg" << "";
    // A leading slash does not restart the path at the root: the name is still placed below the
    // picture folder.
    QTest::newRow("absolute") << "/etc/x.jpg" << "/lab/Picture/etc/x.jpg";
    // The name contains .jpg, but the two dots cancel that part and what remains is /lab/Picture,
    // a folder and not a picture.
    QTest::newRow("the folder itself") << ".jpg/.." << "";
}

void TestPicture::pathsStayInThePictureFolder()
{
    QFETCH(QString, name);
    QFETCH(QString, path);
    QCOMPARE(picturePath("/lab/Picture", name), path);
}

void TestPicture::enlarged_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QSize>("shown");

    // 90 % of 1920 × 1080 is 1728 × 972.
    QTest::newRow("24-megapixel photo") << QSize(6000, 4000) << QSize(1920, 1080) << QSize(1458, 972);
    QTest::newRow("photographed diagram") << QSize(2013, 2241) << QSize(1920, 1080) << QSize(873, 972);
    QTest::newRow("the same on a 4K screen") << QSize(2013, 2241) << QSize(3840, 2160) << QSize(1746, 1944);
    QTest::newRow("the same on a small screen") << QSize(2013, 2241) << QSize(800, 600) << QSize(485, 540);
    QTest::newRow("wide strip") << QSize(4000, 500) << QSize(1920, 1080) << QSize(1728, 216);
    QTest::newRow("small picture stops at twice") << QSize(300, 200) << QSize(1920, 1080) << QSize(600, 400);
    // Twice the size would be 1600 × 1000, just above the 972 allowed, so the screen decides: 972
    // × 800 / 500 = 1555.2 gives 1555.
    QTest::newRow("just under twice") << QSize(800, 500) << QSize(1920, 1080) << QSize(1555, 972);
    // Twice 1 × 1 would be 2 × 2, smaller than the 217 × 217 already seen in the question area.
    // Enlarging must not shrink a picture, so the fitted size is the lower bound and overrides the
    // limit of twice.
    QTest::newRow("tiny picture: as in the question area") << QSize(1, 1) << QSize(1920, 1080) << QSize(217, 217);
    QTest::newRow("small: twice is under the question area") << QSize(120, 90) << QSize(1920, 1080) << QSize(257, 192);
    // A default QSize is invalid, and it must come back invalid instead of being raised to a size
    // of at least 1.
    QTest::newRow("no picture") << QSize() << QSize(1920, 1080) << QSize();
}

void TestPicture::enlarged()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, screen);
    QFETCH(QSize, shown);
    QCOMPARE(enlargedSize(picture, screen), shown);
}

void TestPicture::enlargedDecodedUprightAtItsSize()
{
    const QString path = jpeg("turned-big.jpg", QSize(800, 400), QImageIOHandler::TransformationRotate90);
    QString why;
    const QImage image = loadEnlargedPicture(path, &why, QSize(1920, 1080));
    QVERIFY2(!image.isNull(), qPrintable(why));
    // Upright 400 × 800, fitted into 1728 × 972; not above twice its size.
    QCOMPARE(image.size(), QSize(486, 972));
    QVERIFY(qRed(image.pixel(243, 40)) > 200 && qGreen(image.pixel(243, 40)) < 60);
    QVERIFY(qGreen(image.pixel(243, 900)) > 200);

    QVERIFY(loadEnlargedPicture(m_dir.filePath("none.jpg"), &why, QSize(1920, 1080)).isNull());
    QCOMPARE(why, QStringLiteral("файл не найден"));
}

void TestPicture::enlargedTurnedAsQtTurnsIt_data()
{
    using T = QImageIOHandler;
    QTest::addColumn<QImageIOHandler::Transformations>("turn");
    // Without a quarter turn 3200 × 2000 is shown as 1555 × 972, with one as 607 × 972. The size
    // therefore shows whether the quarter turn was made, and the colours show which side the red
    // half is on.
    QTest::newRow("none") << T::Transformations(T::TransformationNone);
    QTest::newRow("mirror") << T::Transformations(T::TransformationMirror);
    QTest::newRow("flip") << T::Transformations(T::TransformationFlip);
    QTest::newRow("180") << T::Transformations(T::TransformationRotate180);
    QTest::newRow("90") << T::Transformations(T::TransformationRotate90);
    QTest::newRow("mirror and 90") << T::Transformations(T::TransformationMirrorAndRotate90);
    QTest::newRow("flip and 90") << T::Transformations(T::TransformationFlipAndRotate90);
    QTest::newRow("270") << T::Transformations(T::TransformationRotate270);
}

// The enlarged picture, decoded small and turned as the camera says, is the
// picture Qt's reader gives whole, turned and scaled, whichever way it is turned.
void TestPicture::enlargedTurnedAsQtTurnsIt()
{
    QFETCH(QImageIOHandler::Transformations, turn);
    // The value of the turn is part of the name, so each row has a file of its own. Blue beside
    // red makes the two channels compared below change places from half to half.
    const QString path = jpeg(QStringLiteral("turn-%1.jpg").arg(int(turn)), QSize(3200, 2000), turn, Qt::blue);
    QString why;
    const QImage image = loadEnlargedPicture(path, &why, QSize(1920, 1080));
    QVERIFY2(!image.isNull(), qPrintable(why));
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QImage whole = reader.read();
    QCOMPARE(image.size(), enlargedSize(whole.size(), QSize(1920, 1080)));
    const QImage expected = whole.scaled(image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Points on a diagonal, away from the middle where the halves meet.
    for (const int i : {1, 2, 3, 5, 6, 7}) {
        const QPoint at(image.width() * i / 8, image.height() * (8 - i) / 8);
        const QRgb got = image.pixel(at), want = expected.pixel(at);
        // The wrong half would differ by about 255 in both channels, so 40 allows for compression
        // and scaling but not for a mistaken turn.
        QVERIFY2(std::abs(qRed(got) - qRed(want)) < 40 && std::abs(qBlue(got) - qBlue(want)) < 40,
                 qPrintable(QStringLiteral("at %1,%2").arg(at.x()).arg(at.y())));
    }
}

void TestPicture::cacheServesASecondShowing()
{
    const QString a = jpeg("a.jpg", QSize(600, 300));
    const QString b = jpeg("b.jpg", QSize(300, 600));
    PictureCache cache;
    QString why;
    const QImage first = cache.picture(a, &why);
    QVERIFY2(!first.isNull(), qPrintable(why));
    QCOMPARE(first.size(), QSize(257, 128));
    QVERIFY(!cache.picture(b, &why).isNull());
    // Back to the first: the very image kept, not a new decoding.
    QCOMPARE(cache.picture(a, &why).cacheKey(), first.cacheKey());
    // Another area is another decoding.
    const QImage larger = cache.picture(a, &why, QSize(514, 434));
    QCOMPARE(larger.size(), QSize(514, 257));
    QVERIFY(larger.cacheKey() != first.cacheKey());
    // The two sizes of the first file are kept side by side, along with the second file. The area
    // is part of what identifies an entry.
    QCOMPARE(cache.count(), 3);
}

void TestPicture::cacheSeesAChangedFile_data()
{
    // A decoder reads up to the picture's end marker: zero bytes after it set
    // a file's size without changing the picture.
    QTest::addColumn<qint64>("newSize");
    QTest::addColumn<int>("laterBySeconds");
    // Each row changes just one of the two signs, size or time of change, so the cache has to look
    // at both. Here the time stays and the size goes from 65536 to 70000.
    QTest::newRow("another size, the same time of change") << qint64(70000) << 0;
    QTest::newRow("the same size, written later") << qint64(65536) << 1;
}

void TestPicture::cacheSeesAChangedFile()
{
    QFETCH(qint64, newSize);
    QFETCH(int, laterBySeconds);
    const auto padTo = [](const QString &path, qint64 size) {
        QFile file(path);
        // Refuses to shorten a file, which would cut into the picture data. A false result means
        // that the JPEG alone already fills the size wanted, and the row could not be set up as
        // meant.
        return file.size() < size && file.resize(size);
    };
    const QString path = jpeg("changing.jpg", QSize(600, 300));
    QVERIFY(padTo(path, 65536));
    PictureCache cache;
    QString why;
    const QImage before = cache.picture(path, &why);
    QVERIFY2(!before.isNull(), qPrintable(why));
    // The shown picture is 257 wide and its halves meet near x = 128, so x = 200 lies in the right
    // half, the one that turns from white to blue.
    QVERIFY(qRed(before.pixel(200, 60)) > 240 && qBlue(before.pixel(200, 60)) > 240); // white

    const QDateTime written = QFileInfo(path).lastModified();
    jpeg("changing.jpg", QSize(600, 300), QImageIOHandler::TransformationNone, Qt::blue);
    QVERIFY(padTo(path, newSize));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // Rewriting and padding both move the time of change, so it is set last. The file has to be
    // open for setFileTime() to work.
    QVERIFY(file.setFileTime(written.addSecs(laterBySeconds), QFileDevice::FileModificationTime));
    file.close();
    QCOMPARE(QFileInfo(path).size(), newSize);

    const QImage after = cache.picture(path, &why);
    QVERIFY2(!after.isNull(), qPrintable(why));
    QVERIFY(after.cacheKey() != before.cacheKey());
    QVERIFY(qBlue(after.pixel(200, 60)) > 200 && qRed(after.pixel(200, 60)) < 60);
    // The new decoding takes the place of the outdated one: a file changed many times does not
    // fill the cache with old versions.
    QCOMPARE(cache.count(), 1);
}

void TestPicture::cacheDoesNotServeAVanishedFile()
{
    const QString path = jpeg("vanishing.jpg", QSize(600, 300));
    PictureCache cache;
    QString why;
    QVERIFY(!cache.picture(path, &why).isNull());
    QVERIFY(QFile::remove(path));
    // The picture was kept a moment ago, so this fails only if the cache looks at the file before
    // answering from memory. The count of 0 below shows that the stale entry is dropped as well.
    QVERIFY(cache.picture(path, &why).isNull());
    QCOMPARE(why, QStringLiteral("файл не найден"));
    QCOMPARE(cache.count(), 0);
    // A failure is not kept: the file put back is shown.
    jpeg("vanishing.jpg", QSize(600, 300));
    QVERIFY(!cache.picture(path, &why).isNull());
}

void TestPicture::cacheKeepsAFewPicturesOnly()
{
    // An attempt of 80 pictures: the memory kept stays that of a few.
    PictureCache cache;
    QList<qint64> keys;
    QString why;
    for (int i = 0; i < 80; ++i) {
        // 320 × 270 is shown as 257 × 216, which at 4 bytes a pixel is 222,048 bytes. The pictures
        // being equally large, one budget in bytes means the same number of pictures whichever are
        // kept.
        const QImage image = cache.picture(jpeg(QStringLiteral("p%1.jpg").arg(i), QSize(320, 270)), &why);
        QVERIFY2(!image.isNull(), qPrintable(why));
        keys.append(image.cacheKey());
        QVERIFY(cache.count() <= PictureCache::DefaultEntries);
        QVERIFY(cache.bytes() <= PictureCache::DefaultBytes);
    }
    // Exactly full: the limit on entries is the one that binds here, so DefaultBytes must have
    // room for DefaultEntries pictures of this size.
    QCOMPARE(cache.count(), PictureCache::DefaultEntries);
    // The last ones shown are kept, the earliest decoded anew.
    QCOMPARE(cache.picture(m_dir.filePath("p79.jpg"), &why).cacheKey(), keys.at(79));
    // p72 to p79 are the last eight shown, so DefaultEntries must be at least 8. p0 is asked for
    // after these two, because decoding it anew adds an entry and may push out an old one.
    QCOMPARE(cache.picture(m_dir.filePath("p72.jpg"), &why).cacheKey(), keys.at(72));
    QVERIFY(cache.picture(m_dir.filePath("p0.jpg"), &why).cacheKey() != keys.at(0));

    // Bytes bound the cache too: a budget of two pictures keeps two.
    const qsizetype one = cache.picture(m_dir.filePath("p1.jpg"), &why).sizeInBytes();
    // The budget is inclusive: two pictures that fill it to the last byte are both kept, and a
    // third pushes one out.
    PictureCache small(PictureCache::DefaultEntries, 2 * one);
    for (int i = 0; i < 5; ++i)
        small.picture(m_dir.filePath(QStringLiteral("p%1.jpg").arg(i)), &why);
    QCOMPARE(small.count(), 2);
    // One byte too little for a single picture. It is still decoded and returned, just not kept,
    // so the budget limits memory and never what can be shown.
    PictureCache none(PictureCache::DefaultEntries, one - 1);
    QVERIFY(!none.picture(m_dir.filePath("p1.jpg"), &why).isNull());
    QCOMPARE(none.count(), 0);
}

// Supplies main() with the application object and runs the slots. The .moc file has to be included
// after the class because the class is defined in a source file and not in a header.
QTEST_MAIN(TestPicture)
#include "tst_picture.moc"
