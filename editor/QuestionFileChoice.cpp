#include "QuestionFileChoice.h"

QList<FileDialog::Filter> testDialogFilters()
{
    return {FileDialog::testFilter(),
            {QStringLiteral("Вопросы в формате GIFT"), QStringLiteral("*.gift *.txt")},
            {QStringLiteral("Вопросы в формате Aiken"), QStringLiteral("*.txt")}};
}

QuestionFormat formatOfChoice(const FileDialog::Choice &choice)
{
    if (const std::optional<QuestionFormat> byName = formatOfName(choice.path))
        return *byName;
    switch (choice.filter) {
    case 1:
        return QuestionFormat::Gift;
    case 2:
        return QuestionFormat::Aiken;
    default:
        return QuestionFormat::Test;
    }
}
