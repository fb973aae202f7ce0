/*
 * Shows the figures of one test's questions as a table. setFigures replaces the test and its
 * figures together inside a model reset, and data then serves each cell from them, with text
 * giving the words for both display and tooltip. The wording of questions and variants comes from
 * the test's record, the numbers from the figures, and the two are joined by question number.
 */
#include "QuestionModel.h"

#include "RecordText.h"

#include <QBrush>
#include <QColor>
#include <QFont>

using namespace journal;

void QuestionModel::setFigures(const Test *test, const TestFigures &figures)
{
    beginResetModel();
    // Test and figures are set or cleared together, so without a test there are no rows and text
    // is not reached with m_test empty.
    m_test = test ? std::optional<Test>(*test) : std::nullopt;
    m_figures = test ? figures : TestFigures{};
    endResetModel();
}

int QuestionModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_figures.questions.size());
}

int QuestionModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString QuestionModel::text(const QuestionFigures &q, int column) const
{
    switch (column) {
    case Number: return QString::number(q.number);
    case Text: return fieldText(m_test->record->vopros(q.number).Vopros);
    case Posed: return QString::number(q.posed);
    case Right: return QString::number(q.right);
    // A figure that could not be given shows a dash, which keeps it apart from a real 0.
    case Facility: return q.facility ? decimalText(*q.facility, 2) : QStringLiteral("—");
    case Discrimination: return q.discrimination ? decimalText(*q.discrimination, 2) : QStringLiteral("—");
    // With no remarks the cell shows tooFew instead, which may itself be empty.
    case Flags: return q.flags.isEmpty() ? q.tooFew : q.flags.join(QStringLiteral("; "));
    default: {
        // Variants count from 1, chosen from 0. For Variant3, column 7, k is 7 - 5 + 1 = 3 and the
        // count is chosen[2]; if 12 chose it and it is the right one, the cell reads "12 ✓".
        const int k = column - Variant1 + 1;
        const QString count = QString::number(q.chosen[k - 1]);
        return k == q.rightVariant ? count + QStringLiteral(" ✓") : count;
    }
    }
}

QVariant QuestionModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_test)
        return {};
    const QuestionFigures &q = m_figures.questions.at(index.row());
    const bool rightVariant = index.column() >= Variant1 && index.column() <= Variant4
                              && index.column() - Variant1 + 1 == q.rightVariant;
    switch (role) {
    case Qt::DisplayRole:
        return text(q, index.column());
    case Qt::ToolTipRole:
        // The cell has room only for the count, so the tooltip gives the variant's wording.
        if (index.column() >= Variant1 && index.column() <= Variant4)
            return fieldText(m_test->record->vopros(q.number).variant(index.column() - Variant1 + 1));
        return text(q, index.column());
    case Qt::FontRole: {
        QFont f;
        f.setBold(rightVariant);
        // An empty QVariant leaves the other cells in the view's own font.
        return rightVariant ? QVariant(f) : QVariant();
    }
    case Qt::BackgroundRole:
        // Tested before the remarks, though the two never meet in one cell: the right variant is
        // green in its own column, a remark reddens only the number and the remarks.
        if (rightVariant)
            return QBrush(QColor(0xD8, 0xF0, 0xD8));
        if (!q.flags.isEmpty() && (index.column() == Number || index.column() == Flags))
            return QBrush(QColor(0xF8, 0xD8, 0xD0));
        return {};
    case Qt::TextAlignmentRole:
        return int((index.column() == Text || index.column() == Flags ? Qt::AlignLeft : Qt::AlignRight)
                   | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant QuestionModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The order must follow Column, since the section number is the index here; a new column needs
    // its title at the same place.
    static const QStringList titles{
        QStringLiteral("№"),         QStringLiteral("Вопрос"),    QStringLiteral("Задан"),
        QStringLiteral("Верно"),     QStringLiteral("Лёгкость"),  QStringLiteral("Вар. 1"),
        QStringLiteral("Вар. 2"),    QStringLiteral("Вар. 3"),    QStringLiteral("Вар. 4"),
        QStringLiteral("Различение"), QStringLiteral("Замечания")};
    return titles.value(section);
}
