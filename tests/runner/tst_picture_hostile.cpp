#include "ExifOrientation.h"
#include "FileBytes.h"
#include "JpegFiles.h"
#include "QuestionPicture.h"

#include <QGuiApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

// A picture file comes from anyone: broken, cut short, lying about its size or
// its EXIF block. It is refused with a reason or shown, never a crash.
class TestPictureHostile : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void exifBlocks_data();
    void exifBlocks();
    void brokenFiles_data();
    void brokenFiles();
    void withoutEndMarker_data();
    void withoutEndMarker();
    void mutatedFiles();
    void unreadableFile();

private:
    QTemporaryDir m_dir;
};

namespace {

const QString NotJpeg = QStringLiteral("файл не является рисунком JPEG");
const QString TooBig = QStringLiteral("рисунок слишком велик");

// Where the picture's height and width lie in the frame header (SOF0 or SOF2).
qsizetype frameSizeAt(const QByteArray &jpeg)
{
    for (qsizetype i = 2; i + 9 < jpeg.size(); ++i)
        if (uchar(jpeg[i]) == 0xFF && (uchar(jpeg[i + 1]) == 0xC0 || uchar(jpeg[i + 1]) == 0xC2))
            return i + 5;
    return -1;
}

QByteArray withFrameSize(QByteArray jpeg, int width, int height)
{
    const qsizetype at = frameSizeAt(jpeg);
    if (at < 0)
        return {};
    qToBigEndian(quint16(height), jpeg.data() + at);
    qToBigEndian(quint16(width), jpeg.data() + at + 2);
    return jpeg;
}

QByteArray patched(QByteArray bytes, qsizetype at, const QByteArray &with)
{
    bytes.replace(at, with.size(), with);
    return bytes;
}

QByteArray le16(quint16 v)
{
    char c[2];
    qToLittleEndian(v, c);
    return QByteArray(c, 2);
}

QByteArray le32(quint32 v)
{
    char c[4];
    qToLittleEndian(v, c);
    return QByteArray(c, 4);
}

} // namespace

void TestPictureHostile::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void TestPictureHostile::exifBlocks_data()
{
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<int>("orientation");

    // exifBlock: "Exif\0\0" (6), TIFF header (8) with the directory's offset
    // at 10, the entry count at 14, the maker entry at 16, the orientation
    // entry at 28 (its value at 36), the next directory's offset at 40.
    const QByteArray turned = exifBlock(6);
    QTest::newRow("little-endian") << turned << 6;
    QTest::newRow("big-endian") << exifBlock(8, true) << 8;
    QTest::newRow("no EXIF name") << patched(turned, 0, "Exix") << 1;
    QTest::newRow("unknown byte order") << patched(turned, 6, "IM") << 1;
    QTest::newRow("wrong TIFF number") << patched(turned, 8, le16(43)) << 1;
    QTest::newRow("cut in the TIFF header") << turned.left(12) << 1;
    QTest::newRow("directory past the end") << patched(turned, 10, le32(0xFFFFFFF0)) << 1;
    QTest::newRow("directory at the very end") << patched(turned, 10, le32(quint32(turned.size() - 6 - 1))) << 1;
    QTest::newRow("huge entry count, orientation inside") << patched(turned, 14, le16(0xFFFF)) << 6;
    QTest::newRow("huge entry count, no orientation")
        << patched(patched(turned, 14, le16(0xFFFF)), 28, le16(0x0113)) << 1;
    QTest::newRow("orientation entry cut short") << turned.left(37) << 1;
    // The next directory is the first again; the orientation is in neither.
    QTest::newRow("directories in a loop") << patched(patched(turned, 40, le32(8)), 28, le16(0x0113)) << 1;
    QTest::newRow("orientation 0") << patched(turned, 36, le16(0)) << 1;
    QTest::newRow("orientation 9") << patched(turned, 36, le16(9)) << 1;
    QTest::newRow("orientation not a short number") << patched(turned, 30, le16(4)) << 1;
    QTest::newRow("empty") << QByteArray() << 1;
}

void TestPictureHostile::exifBlocks()
{
    QFETCH(QByteArray, block);
    QFETCH(int, orientation);
    // Exactly the block's bytes, so that a read past its end is caught.
    const std::vector<unsigned char> bytes(block.begin(), block.end());
    QCOMPARE(int(exifOrientation(bytes.data(), bytes.size())), orientation);

    // In a file: the picture is shown, turned as the block says, if at all.
    if (block.isEmpty())
        return;
    const QString path = m_dir.filePath(QStringLiteral("exif.jpg"));
    writeBytes(path, encodeJpeg(photoLike(QSize(64, 48)), JpegOptions{JpegKind::Colour, false, 0, block}));
    QString why;
    const QSize upright = orientation >= 5 ? QSize(48, 64) : QSize(64, 48);
    QCOMPARE(uprightPictureSize(path, &why), upright);
    const QImage image = loadQuestionPicture(path, &why);
    QVERIFY2(!image.isNull(), qPrintable(why));
    QCOMPARE(image.size(), fittedSize(upright));
}

void TestPictureHostile::brokenFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("why");

    const QByteArray baseline = encodeJpeg(photoLike(QSize(320, 240)), JpegOptions{JpegKind::Colour, false, 0, exifBlock(6)});
    const QByteArray progressive = encodeJpeg(photoLike(QSize(320, 240)), JpegOptions{JpegKind::Colour, true, 0, {}});
    const QByteArray withRestarts = encodeJpeg(photoLike(QSize(320, 240)), JpegOptions{JpegKind::Colour, false, 1, {}});
    QVERIFY(frameSizeAt(baseline) > 0 && frameSizeAt(progressive) > 0);

    QTest::newRow("empty") << QByteArray() << NotJpeg;
    QTest::newRow("start marker only") << QByteArray("\xFF\xD8", 2) << NotJpeg + " (";
    QByteArray garbage("\xFF\xD8", 2);
    QRandomGenerator random(25);
    for (int i = 0; i < 4000; ++i)
        garbage.append(char(random.bounded(256)));
    QTest::newRow("garbage after the start marker") << garbage << NotJpeg + " (";
    for (const int percent : {3, 30, 60, 95}) {
        QTest::addRow("baseline cut at %d %%", percent) << baseline.left(baseline.size() * percent / 100) << NotJpeg;
        QTest::addRow("progressive cut at %d %%", percent) << progressive.left(progressive.size() * percent / 100) << NotJpeg;
    }
    QTest::newRow("restart markers, cut at 50 %") << withRestarts.left(withRestarts.size() / 2) << NotJpeg + " (";
    // Without the end marker, and the last byte of the picture data lost too.
    QTest::newRow("baseline cut just before its end marker") << baseline.chopped(3) << NotJpeg + " (";
    QTest::newRow("restart markers, cut just before the end marker") << withRestarts.chopped(3) << NotJpeg + " (";
    // Its scans could have stopped anywhere: there is no telling a whole one.
    QTest::newRow("progressive without its end marker") << progressive.chopped(2) << NotJpeg + " (";
    // The scan ends long before the rows the header promises.
    QTest::newRow("65500 × 65500 claimed in a small file") << withFrameSize(baseline, 65500, 65500) << NotJpeg + " (";
    QTest::newRow("65500 × 65500 progressive: all its coefficients")
        << withFrameSize(progressive, 65500, 65500) << TooBig;
    QTest::newRow("no width") << withFrameSize(baseline, 0, 240) << NotJpeg + " (";
    // Each scan is a pass over every coefficient: the last one, a thousand times more.
    const QByteArray small = encodeJpeg(photoLike(QSize(16, 16)), JpegOptions{JpegKind::Colour, true, 0, {}});
    const qsizetype lastScan = small.lastIndexOf("\xFF\xDA");
    QVERIFY(lastScan > 0 && small.endsWith("\xFF\xD9"));
    const QByteArray scan = small.mid(lastScan, small.size() - 2 - lastScan);
    QTest::newRow("a thousand scans and more") << small.chopped(2) + scan.repeated(1000) + small.right(2)
                                               << NotJpeg + QStringLiteral(" (больше 1000 проходов)");
}

void TestPictureHostile::brokenFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, why);
    const QString path = m_dir.filePath(QStringLiteral("broken.jpg"));
    writeBytes(path, bytes);
    for (const QSize &screen : {QSize(), QSize(1920, 1080)}) {
        QString reason;
        const QImage image = screen.isEmpty() ? loadQuestionPicture(path, &reason)
                                              : loadEnlargedPicture(path, &reason, screen);
        QVERIFY(image.isNull());
        QVERIFY2(reason.startsWith(why), qPrintable(reason));
    }
}

void TestPictureHostile::withoutEndMarker_data()
{
    QTest::addColumn<QByteArray>("whole");
    QTest::addColumn<QByteArray>("tail"); // what follows the picture data instead of the end marker

    const QByteArray baseline = encodeJpeg(photoLike(QSize(320, 240)), JpegOptions{JpegKind::Colour, false, 0, exifBlock(6)});
    const QByteArray withRestarts = encodeJpeg(photoLike(QSize(320, 240)), JpegOptions{JpegKind::Colour, false, 1, {}});
    const QByteArray grey = encodeJpeg(photoLike(QSize(97, 61)), JpegOptions{JpegKind::Grey, false, 0, {}});
    QTest::newRow("baseline, turned") << baseline << QByteArray();
    QTest::newRow("restart markers") << withRestarts << QByteArray();
    QTest::newRow("greyscale, odd size") << grey << QByteArray();
    // The end marker is missing but something follows: a marker is looked for in it.
    QTest::newRow("baseline, padding after the data") << baseline << QByteArray("\xFF\xFF\xFF", 3);
}

// Some programs leave the end marker off a whole picture: it is shown, the
// same as with the marker.
void TestPictureHostile::withoutEndMarker()
{
    QFETCH(QByteArray, whole);
    QFETCH(QByteArray, tail);
    QVERIFY(whole.endsWith("\xFF\xD9"));
    const QString wholePath = m_dir.filePath(QStringLiteral("whole.jpg"));
    const QString cutPath = m_dir.filePath(QStringLiteral("no-end.jpg"));
    writeBytes(wholePath, whole);
    writeBytes(cutPath, whole.chopped(2) + tail);
    for (const QSize &screen : {QSize(), QSize(1920, 1080)}) {
        QString why;
        const auto load = [&](const QString &path) {
            return screen.isEmpty() ? loadQuestionPicture(path, &why) : loadEnlargedPicture(path, &why, screen);
        };
        const QImage expected = load(wholePath);
        QVERIFY2(!expected.isNull(), qPrintable(why));
        const QImage shown = load(cutPath);
        QVERIFY2(!shown.isNull(), qPrintable(why));
        QCOMPARE(shown, expected);
    }
}

void TestPictureHostile::mutatedFiles()
{
    // A small picture with all that a header may carry, changed a few bytes
    // at a time, cut, or with a piece repeated: thousands of files.
    const QByteArray original = encodeJpeg(photoLike(QSize(40, 30)), JpegOptions{JpegKind::Colour, false, 1, exifBlock(6)});
    const QString path = m_dir.filePath(QStringLiteral("mutated.jpg"));
    QRandomGenerator random(2025);
    int shown = 0;
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes = original;
        switch (random.bounded(3)) {
        case 0:
            for (int n = 1 + random.bounded(4); n > 0; --n)
                bytes[random.bounded(bytes.size())] = char(random.bounded(256));
            break;
        case 1:
            bytes.truncate(random.bounded(bytes.size()));
            break;
        default: {
            const int at = random.bounded(bytes.size());
            bytes.insert(random.bounded(bytes.size()), bytes.mid(at, 1 + random.bounded(64)));
        }
        }
        writeBytes(path, bytes);
        QString why;
        const QSize upright = uprightPictureSize(path, &why);
        const QImage image = loadQuestionPicture(path, &why);
        if (image.isNull()) {
            QVERIFY2(why.startsWith(NotJpeg) || why.startsWith(TooBig), qPrintable(why));
        } else {
            QCOMPARE(image.size(), fittedSize(upright));
            ++shown;
        }
    }
    // Some changes leave a picture (a changed pixel, a repeated piece in a marker).
    QVERIFY(shown > 0 && shown < 3000);
}

void TestPictureHostile::unreadableFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("секрет.jpg"));
    writeBytes(path, encodeJpeg(photoLike(QSize(64, 48))));
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0), 0);
    QString why;
    if (::geteuid() != 0) {
        QVERIFY(loadQuestionPicture(path, &why).isNull());
    } else {
        // Root reads every file: the refusal is met by another user, in a
        // copy of this program that only tells why.
        QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
        const QString probe = dir.filePath(QStringLiteral("probe"));
        QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), probe));
        QCOMPARE(::chmod(QFile::encodeName(probe).constData(), 0755), 0);
        QProcess child;
        child.start("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", probe, "--why", path});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitCode(), 0);
        why = QString::fromUtf8(child.readAllStandardOutput());
    }
    QCOMPARE(why, QStringLiteral("нет прав на чтение файла"));
}

int main(int argc, char **argv)
{
    // The child of unreadableFile: prints why the picture is not shown.
    if (argc == 3 && qstrcmp(argv[1], "--why") == 0) {
        QString why;
        loadQuestionPicture(QFile::decodeName(argv[2]), &why);
        std::fputs(why.toUtf8().constData(), stdout);
        return 0;
    }
    QGuiApplication app(argc, argv);
    TestPictureHostile test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_picture_hostile.moc"
