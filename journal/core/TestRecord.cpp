/*
 * Turns the bytes of a test file into a record and derives what identifies and names the test.
 * testProblem has to come first, as testFromBytes copies without judging the count of questions.
 */
#include "TestRecord.h"

#include "RecordText.h"
#include "RussianNumber.h"

#include <QFileInfo>

#include <cstring>

namespace journal {

QString testProblem(const QByteArray &bytes, qint64 size)
{
    if (size < TestFileSize || bytes.size() < TestFileSize)
        return QStringLiteral("файл короче теста: %1 вместо 102 756").arg(russianBytes(size));
    const auto vsego = static_cast<std::uint8_t>(bytes.at(offsetof(TTest, VsegoVopros)));
    if (vsego < 1 || vsego > MaxQuestions)
        return QStringLiteral("число вопросов в тесте %1, а должно быть от 1 до 80").arg(vsego);
    return QString();
}

std::shared_ptr<const TTest> testFromBytes(const QByteArray &bytes)
{
    // The copy takes the lesser of the two sizes, so neither side is overrun.
    auto test = std::make_shared<TTest>(zeroRecord<TTest>());
    std::memcpy(test.get(), bytes.constData(), std::min<std::size_t>(sizeof(TTest), bytes.size()));
    return test;
}

QByteArray testContent(const TTest &test)
{
    const int count = std::min<int>(test.VsegoVopros, MaxQuestions);
    QByteArray content;
    // Five texts of up to 1 + 255 bytes and a 4-byte right variant make 1284 bytes a question.
    content.reserve(1 + count * 1300);
    content.append(static_cast<char>(count));
    // The length goes before each text to keep neighbours apart: "ab", "c" and "a", "bc" would
    // otherwise give the same bytes.
    auto appendText = [&content](const ShortStr<255> &s) {
        const QByteArray bytes = fieldBytes(s);
        content.append(static_cast<char>(bytes.size()));
        content.append(bytes);
    };
    for (int n = 1; n <= count; ++n) {
        const TVopros &q = test.vopros(n);
        appendText(q.Vopros);
        for (int k = 1; k <= VariantCount; ++k)
            appendText(q.variant(k));
        content.append(reinterpret_cast<const char *>(&q.PravOtvet), sizeof q.PravOtvet);
    }
    return content;
}

QString testTitle(const TTest &test, const QString &path)
{
    const QString name = fieldText(test.NameTest).trimmed();
    return name.isEmpty() ? QFileInfo(path).completeBaseName() : name;
}

} // namespace journal
