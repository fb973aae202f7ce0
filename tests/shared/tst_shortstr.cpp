/*
 * Checks how texts pass between QString and the fixed-size Windows-1251 fields of the records.
 * Most tests start from a zero-filled record, store with assign or assignBytes, and compare
 * Length, bytes() and text(), sometimes looking at the raw memory behind them. The tables of rows
 * give the input and the expected bytes, cut or missing characters. The later tests cover the
 * helpers around the field: the naming of characters that have no byte, and the part of a typed
 * text that survives the cut.
 */
#include "Records.h"

#include <QTest>

class TestShortStr : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs a slot with its _data slot by name alone and runs it once for each row, so the
    // two have to be renamed together.
    void cutToCapacity_data();
    void cutToCapacity();
    void shorterTextKeepsTheOldTail();
    void emptyTextWritesOnlyTheLength();
    void windows1251Bytes_data();
    void windows1251Bytes();
    void lineBreaksAreCrLfInTheRecord();
    void everyByteValueReadsBackUnchanged();
    void lengthAboveCapacityReadsOnlyTheField();
    void missingCharactersAreNamedReadably();
    void storedPartOfATypedText_data();
    void storedPartOfATypedText();
};

void TestShortStr::cutToCapacity_data()
{
    QTest::addColumn<int>("capacity");
    QTest::addColumn<int>("typed");
    QTest::addColumn<int>("stored");

    // The stored length is the smaller of capacity and typed length: 300 letters into 255 leave
    // 255, while 254 stay 254.
    QTest::newRow("255: 300 cut") << 255 << 300 << 255;
    QTest::newRow("255: exactly 255") << 255 << 255 << 255;
    QTest::newRow("255: 254 kept") << 255 << 254 << 254;
    QTest::newRow("30: 35 cut") << 30 << 35 << 30;
    QTest::newRow("30: 40 cut") << 30 << 40 << 30;
    QTest::newRow("30: 29 kept") << 30 << 29 << 29;
}

void TestShortStr::cutToCapacity()
{
    QFETCH(int, capacity);
    QFETCH(int, typed);
    QFETCH(int, stored);

    // Cyrillic letters: one byte each in the record, not two as in UTF-8.
    QString text;
    // The 32 letters from "а" to "я" are consecutive in Unicode, so i % 32 walks through them and
    // starts again at "а".
    for (int i = 0; i < typed; ++i)
        text.append(QChar(u'а' + i % 32));

    QByteArray bytes;
    // The capacity chooses the field: Vopros takes the rows of 255, Fam those of 30. A row with
    // another capacity would also land in Fam.
    if (capacity == 255) {
        TVopros q = zeroRecord<TVopros>();
        q.Vopros.assign(text);
        QCOMPARE(int(q.Vopros.Length), stored);
        bytes = q.Vopros.bytes();
        QCOMPARE(q.Vopros.text(), text.left(stored));
    } else {
        TRezult r = zeroRecord<TRezult>();
        r.Fam.assign(text);
        QCOMPARE(int(r.Fam.Length), stored);
        QCOMPARE(r.Fam.text(), text.left(stored));
        // The cut never spills into the next field.
        QCOMPARE(int(r.Name.Length), 0);
        bytes = r.Fam.bytes();
    }
    QCOMPARE(bytes.size(), stored);
    QCOMPARE(quint8(bytes.at(0)), quint8(0xE0)); // "а" in Windows-1251
}

void TestShortStr::shorterTextKeepsTheOldTail()
{
    TVopros q = zeroRecord<TVopros>();
    q.Variant2.assign(QStringLiteral("ABCDEFGHIJKLMNO")); // 15 bytes
    q.Variant2.assign(QStringLiteral("xyz"));

    // Byte 0 is the length and the text starts at byte 1. The shorter text overwrites only A, B
    // and C, so the twelve letters from D to O stay behind it.
    const auto *raw = reinterpret_cast<const unsigned char *>(&q.Variant2);
    QCOMPARE(int(raw[0]), 3);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(raw + 1), 15),
             QByteArray("xyzDEFGHIJKLMNO"));
    // Byte 16 lies just past the longer text and is still zero from zeroRecord: assign puts no
    // terminator or padding there.
    QCOMPARE(int(raw[16]), 0);
    QCOMPARE(q.Variant2.text(), QStringLiteral("xyz"));
    QCOMPARE(q.Variant2.bytes(), QByteArray("xyz"));
}

void TestShortStr::emptyTextWritesOnlyTheLength()
{
    TTest t = zeroRecord<TTest>();
    t.NameTest.assign(QStringLiteral("Физика"));
    t.NameTest.assign(QString());
    QCOMPARE(int(t.NameTest.Length), 0);
    QVERIFY(t.NameTest.isEmpty());
    QCOMPARE(t.NameTest.text(), QString());
    // Reads Text directly, because bytes() stops at Length, now 0. The six old bytes of "Физика"
    // are still there.
    QCOMPARE(QByteArray(t.NameTest.Text, 6), QByteArray("\xD4\xE8\xE7\xE8\xEA\xE0"));
}

void TestShortStr::windows1251Bytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("missing");

    QTest::newRow("latin") << QStringLiteral("Test 1") << QByteArray("Test 1") << QString();
    // Ё and ё lie outside the unbroken run of the other Russian letters in Windows-1251, at A8 and
    // B8, so they get a row of their own.
    QTest::newRow("cyrillic") << QStringLiteral("Ёж ёж Яя") << QByteArray("\xA8\xE6 \xB8\xE6 \xDF\xFF")
                              << QString();
    QTest::newRow("euro sign and dashes exist") << QStringLiteral("€–—№") << QByteArray("\x88\x96\x97\xB9")
                                                << QString();
    QTest::newRow("no byte: CJK") << QStringLiteral("a中b") << QByteArray("a?b") << QStringLiteral("中");
    // The emoji is a surrogate pair, two QChars, yet it must give one question mark and not two.
    QTest::newRow("no byte: emoji is one character") << QStringLiteral("a😀b") << QByteArray("a?b")
                                                     << QStringLiteral("😀");
    // The sign × occurs twice and gives two question marks, but is listed once; the list follows
    // the order of first appearance.
    QTest::newRow("no byte: mathematics, each named once")
        << QStringLiteral("7 × 8 ÷ 2 ≤ √x ≥ 7 × 1") << QByteArray("7 ? 8 ? 2 ? ?x ? 7 ? 1")
        << QStringLiteral("×÷≤√≥");
    QTest::newRow("control SUB stays SUB") << QStringLiteral("a\x1A") << QByteArray("a\x1A") << QString();
}

void TestShortStr::windows1251Bytes()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, missing);
    TVopros q = zeroRecord<TVopros>();
    q.Vopros.assign(text);
    QCOMPARE(q.Vopros.bytes(), bytes);
    QCOMPARE(Cp1251::unrepresentable(text), missing);
}

void TestShortStr::lineBreaksAreCrLfInTheRecord()
{
    TVopros q = zeroRecord<TVopros>();
    q.Vopros.assign(QStringLiteral("Первая строка\nвторая"));
    QVERIFY(q.Vopros.bytes().contains("\r\n"));
    // 13 bytes for the first line, 2 for CR LF and 6 for the second word: 21, one more than the
    // typed characters.
    QCOMPARE(int(q.Vopros.Length), 13 + 2 + 6);
    QCOMPARE(q.Vopros.text(), QStringLiteral("Первая строка\nвторая"));

    // A text that already carries CR LF is not doubled.
    q.Variant1.assign(QStringLiteral("a\r\nb"));
    QCOMPARE(q.Variant1.bytes(), QByteArray("a\r\nb"));
}

void TestShortStr::everyByteValueReadsBackUnchanged()
{
    QByteArray all;
    // CR and LF are left out because text() and assign() convert line breaks. The remaining 253
    // values fit the field uncut, among them 0x98, which Windows-1251 assigns to no character.
    for (int b = 1; b < 256; ++b)
        if (b != '\r' && b != '\n')
            all.append(char(b));
    TVopros q = zeroRecord<TVopros>();
    q.Vopros.assignBytes(all);
    q.Variant1.assign(q.Vopros.text());
    QCOMPARE(q.Variant1.bytes(), all);
}

void TestShortStr::lengthAboveCapacityReadsOnlyTheField()
{
    TTest t = zeroRecord<TTest>();
    t.NameTest.assign(QStringLiteral("Физика 7 класс"));
    // A length the field cannot hold, as a damaged file might carry. The name takes 14 of the 30
    // bytes; the other 16 are zeros and come back as characters too, hence the size of 30 below.
    t.NameTest.Length = 255;
    t.KolMin = 'Z';
    t.vopros(1).Vopros.assign(QStringLiteral("Вопрос"));
    QCOMPARE(t.NameTest.bytes().size(), 30);
    const QString name = t.NameTest.text();
    QVERIFY(name.startsWith(QStringLiteral("Физика 7 класс")));
    QCOMPARE(name.size(), 30);
    QVERIFY(!name.contains(QLatin1Char('Z'))); // the minutes byte follows the field
    QVERIFY(!name.contains(QStringLiteral("Вопрос")));
}

void TestShortStr::missingCharactersAreNamedReadably()
{
    QCOMPARE(Cp1251::describe(QStringLiteral("×√")), QStringLiteral("«×», «√»"));
    // An invisible character is named by its code.
    QCOMPARE(Cp1251::describe(QString(QChar(0x200B))), QStringLiteral("U+200B"));
}

void TestShortStr::storedPartOfATypedText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("kept");

    QTest::newRow("short") << QStringLiteral("7 × 8") << 5;
    QTest::newRow("300 letters") << QStringLiteral("я").repeated(300) << 255;
    // Each "a" with its line break takes 3 bytes, so 85 pairs fill 255 bytes exactly, and 85 pairs
    // are 170 typed characters.
    QTest::newRow("a line break takes two bytes")
        << QStringLiteral("a\n").repeated(100) << 170; // 85 × 3 bytes
    // 255 emoji fit at one byte each; kept counts QChars, two for each emoji, hence 510.
    QTest::newRow("an emoji is one byte") << QStringLiteral("😀").repeated(300) << 510;
}

void TestShortStr::storedPartOfATypedText()
{
    QFETCH(QString, typed);
    QFETCH(int, kept);
    const QString part = ShortStr<255>::storedPart(typed);
    QCOMPARE(part, typed.left(kept));
    ShortStr<255> whole{}, cut{};
    whole.assign(typed);
    cut.assign(part);
    // Cutting the text beforehand must give the same bytes as letting assign cut it, so storedPart
    // and assign have to agree on the limit.
    QCOMPARE(cut.bytes(), whole.bytes());
}

QTEST_GUILESS_MAIN(TestShortStr)
#include "tst_shortstr.moc"
