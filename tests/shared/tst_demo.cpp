// The demo test that the build puts into the program folder must be one a
// student can really take.
#include "RecordFile.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QTest>

// LAB_PROGRAM_DIR is a string literal set by the build, so the paths are joined at compile time
// and the files tested are the built ones.
class TestDemo : public QObject {
    Q_OBJECT
private slots:
    void demoTestCanBeTaken();
};

// Goes through the limits first, then every question, then the encoding of every text.
void TestDemo::demoTestCanBeTaken()
{
    TTest t = zeroRecord<TTest>();
    readTest(QStringLiteral(LAB_PROGRAM_DIR "/Tests/Demo.tst"), t);

    QVERIFY(!t.NameTest.isEmpty());
    QVERIFY(t.VsegoVopros >= 12 && t.VsegoVopros <= MaxQuestions);
    // Strictly fewer than the file holds, so an attempt leaves some questions out.
    QVERIFY(t.Kol >= 1 && t.Kol < t.VsegoVopros);
    QVERIFY(t.KolMin >= 5);

    int pictures = 0;
    for (int n = 1; n <= t.VsegoVopros; ++n) {
        const TVopros &q = t.vopros(n);
        QVERIFY2(!q.Vopros.isEmpty(), qPrintable(QString::number(n)));
        QVERIFY2(q.PravOtvet >= 1 && q.PravOtvet <= 4, qPrintable(QString::number(n)));
        QVERIFY2(!q.variant(q.PravOtvet).isEmpty(), qPrintable(QString::number(n)));
        if (namesPicture(q.Vopros)) {
            ++pictures;
            QImageReader reader(QStringLiteral(LAB_PROGRAM_DIR "/Picture/") + q.Vopros.text());
            // The format has to be JPEG, and read() decodes the picture, so a damaged file fails
            // as well.
            QCOMPARE(reader.format(), QByteArray("jpeg"));
            const QImage image = reader.read();
            QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
        }
    }
    QVERIFY(pictures >= 2);
    // Russian text, stored as Windows-1251, with no character lost to "?".
    QCOMPARE(t.vopros(1).Vopros.text(), QStringLiteral("Сколько будет 7 · 8?"));
    for (int n = 1; n <= t.VsegoVopros; ++n) {
        const TVopros &q = t.vopros(n);
        // A "?" is accepted only in a text that ends with one, as a question does; elsewhere it
        // counts as a lost character.
        for (const ShortStr<255> *text : {&q.Vopros, &q.Variant1, &q.Variant2, &q.Variant3, &q.Variant4})
            QVERIFY2(!text->bytes().contains("?") || text->bytes().endsWith("?"),
                     qPrintable(text->text()));
    }
}

QTEST_MAIN(TestDemo)
#include "tst_demo.moc"
