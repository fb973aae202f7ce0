/*
 * Gathers four lists of a journal into one table of paths and reasons. setJournal flattens them
 * once, within a model reset, and the other methods only read the result.
 */
#include "SkippedModel.h"

#include <QDir>

void SkippedModel::setJournal(const journal::Journal &journal)
{
    beginResetModel();
    // Assigning drops the rows of the earlier journal; the rest are appended after it. With 2
    // skipped files and 1 unusable test, the test is row 2.
    m_files = journal.skipped;
    for (const journal::SkippedFile &s : journal.unusableTests)
        m_files.append({s.path, QStringLiteral("не годится как тест: ") + s.reason});
    for (const journal::SkippedFile &f : journal.unreadableFolders)
        m_files.append({f.path, QStringLiteral("папка не читается: ") + f.reason});
    // A missing folder comes as a bare path, so its reason is worded here.
    for (const QString &folder : journal.missingFolders)
        m_files.append({folder, QStringLiteral("папки нет (носитель вынут или папка удалена)")});
    endResetModel();
}

int SkippedModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_files.size());
}

int SkippedModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SkippedModel::data(const QModelIndex &index, int role) const
{
    // The tooltip repeats the cell's text, so a path cut short by a narrow column can be read
    // whole.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    const journal::SkippedFile &s = m_files.at(index.row());
    return index.column() == File ? QDir::toNativeSeparators(s.path) : s.reason;
}

QVariant SkippedModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    return section == File ? QStringLiteral("Файл") : QStringLiteral("Причина");
}
