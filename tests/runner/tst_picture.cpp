#include "QuestionPicture.h"

#include <QImageWriter>
#include <QTemporaryDir>
#include <QTest>

class TestPicture : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void fitted_data();
    void fitted();
    void decodedAtTheShownSize_data();
    void decodedAtTheShownSize();
    void cameraOrientationIsApplied();
    void failures_data();
    void failures();
    void pathsStayInThePictureFolder_data();
    void pathsStayInThePictureFolder();

private:
    QString jpeg(const QString &name, const QSize &size,
                 QImageIOHandler::Transformations turn = QImageIOHandler::TransformationNone);
    QTemporaryDir m_dir;
};

void TestPicture::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

QString TestPicture::jpeg(const QString &name, const QSize &size,
                          QImageIOHandler::Transformations turn)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    // A red left half tells which way the picture was turned.
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width() / 2; ++x)
            image.setPixel(x, y, qRgb(255, 0, 0));
    const QString path = m_dir.filePath(name);
    QImageWriter writer(path, "jpeg");
    writer.setTransformation(turn);
    if (!writer.write(image))
        qWarning() << writer.errorString();
    return path;
}

void TestPicture::fitted_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("shown");

    QTest::newRow("big photo, landscape") << QSize(6000, 4000) << QSize(257, 171);
    QTest::newRow("portrait") << QSize(2000, 4000) << QSize(108, 217);
    QTest::newRow("small picture grows") << QSize(100, 50) << QSize(257, 128);
    QTest::newRow("exact fit") << QSize(257, 217) << QSize(257, 217);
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
    QVERIFY(why.isEmpty());
}

void TestPicture::cameraOrientationIsApplied()
{
    const QString path = jpeg("turned.jpg", QSize(800, 400), QImageIOHandler::TransformationRotate90);
    QString why;
    const QImage image = loadQuestionPicture(path, &why);
    QVERIFY2(!image.isNull(), qPrintable(why));
    // Stored 800 × 400 and turned a quarter: shown upright as 400 × 800 fitted.
    QCOMPARE(image.size(), QSize(108, 217));
    // The red left half is now on top.
    QCOMPARE(qRed(image.pixel(54, 20)) > 200 && qGreen(image.pixel(54, 20)) < 60, true);
    QCOMPARE(qGreen(image.pixel(54, 200)) > 200, true);
}

void TestPicture::failures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("why");
    QTest::newRow("missing") << "none.jpg" << "файл не найден";
    QTest::newRow("a PNG named .jpg") << "png.jpg" << "файл не является рисунком JPEG";
    QTest::newRow("text") << "text.jpg" << "файл не является рисунком JPEG";
    QTest::newRow("a folder") << "folder.jpg" << "файл не найден";
}

void TestPicture::failures()
{
    QFETCH(QString, name);
    QFETCH(QString, why);

    QImage(40, 40, QImage::Format_RGB32).save(m_dir.filePath("png.jpg"), "png");
    QFile text(m_dir.filePath("text.jpg"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    QDir(m_dir.path()).mkpath("folder.jpg");

    QString reason;
    QVERIFY(loadQuestionPicture(m_dir.filePath(name), &reason).isNull());
    QVERIFY2(reason.startsWith(why), qPrintable(reason));
}

void TestPicture::pathsStayInThePictureFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");
    QTest::newRow("plain") << "cat.jpg" << "/lab/Picture/cat.jpg";
    QTest::newRow("with blanks") << "мой кот.jpg" << "/lab/Picture/мой кот.jpg";
    QTest::newRow("subfolder") << "zoo/cat.jpg" << "/lab/Picture/zoo/cat.jpg";
    QTest::newRow("up and out") << "../Tests/x.jpg" << "";
    QTest::newRow("absolute") << "/etc/x.jpg" << "/lab/Picture/etc/x.jpg";
    QTest::newRow("the folder itself") << ".jpg/.." << "";
}

void TestPicture::pathsStayInThePictureFolder()
{
    QFETCH(QString, name);
    QFETCH(QString, path);
    QCOMPARE(picturePath("/lab/Picture", name), path);
}

QTEST_MAIN(TestPicture)
#include "tst_picture.moc"
