/*
 * Screens a test file by its name and its record by value ranges, and words the refusal that
 * carries the problem found.
 */
#include "TestCheck.h"

namespace testcheck {

bool hasTestName(const QString &fileName)
{
    // A bare ".tst" is refused, while "A.TST" passes.
    return fileName.size() > 4 && fileName.endsWith(QStringLiteral(".tst"), Qt::CaseInsensitive);
}

QString problem(const TTest &test)
{
    if (test.VsegoVopros < 1 || test.VsegoVopros > MaxQuestions)
        return QStringLiteral("вопросов записано %1, а должно быть от 1 до %2").arg(test.VsegoVopros).arg(MaxQuestions);
    if (test.Kol < 1 || test.Kol > test.VsegoVopros)
        return QStringLiteral("задавать нужно %1 вопросов из %2").arg(test.Kol).arg(test.VsegoVopros);
    // The length is stored in the record, so it can claim more than the field holds.
    if (test.NameTest.Length > decltype(test.NameTest)::Capacity)
        return QStringLiteral("длина названия теста больше %1").arg(decltype(test.NameTest)::Capacity);
    for (int n = 1; n <= MaxQuestions; ++n) {
        const std::int32_t right = test.vopros(n).PravOtvet;
        const bool entered = n <= test.VsegoVopros;
        // The count was checked above, so it can split the slots: with 10 questions, question 10
        // needs 1 to 4, while slot 11 may also be 0.
        if (right < (entered ? 1 : 0) || right > VariantCount)
            return QStringLiteral("у вопроса %1 номер верного ответа %2").arg(n).arg(right);
    }
    return QString();
}

QString refusal(const QString &fileName, const QString &problem)
{
    QString text = QStringLiteral("Файл «%1» — не файл теста").arg(fileName);
    if (!problem.isEmpty())
        text += QStringLiteral(" (%1)").arg(problem);
    return text + QStringLiteral(". Выберите другой файл теста или сообщите учителю.");
}

} // namespace testcheck
