/*
 * Presents the loaded journal to Qt's views as a flat table, working out each cell's words on
 * request from the attempt, the test catalog and the grades. setJournal replaces everything in one
 * model reset; after that only the grades and the teacher's picks change, and both are announced
 * through dataChanged. A pick made in the Test cell goes from setData to chooseTest, which checks
 * it, stores it in the attempt and emits testChosen for whoever remembers it. Rows here are the
 * journal's own, not those of a sorted or narrowed view.
 */
#include "JournalModel.h"

#include "AttemptText.h"
#include "CsvExport.h"
#include "Score.h"

#include <QBrush>
#include <QColor>

using namespace journal;

JournalModel::JournalModel(QObject *parent) : QAbstractTableModel(parent) {}

void JournalModel::setJournal(Journal journal, std::optional<SortKeys> keys)
{
    beginResetModel();
    // Must come before the move below, which empties the parameter of its attempts. The journal::
    // is needed: a plain sortKeys would find this class's own getter.
    m_keys = keys ? std::move(*keys) : journal::sortKeys(journal);
    m_journal = std::move(journal);
    endResetModel();
}

int JournalModel::rowOfFile(const QString &file) const
{
    journal::Attempt wanted;
    wanted.setFile(file); // compared part by part: no path is made for each row
    for (int i = 0; i < m_journal.attempts.size(); ++i) {
        const journal::Attempt &a = m_journal.attempts.at(i);
        if (a.fileName == wanted.fileName && a.folder == wanted.folder)
            return i;
    }
    return -1;
}

void JournalModel::setGrades(const Grades &grades)
{
    m_grades = grades;
    // The grades show in the Mark column alone. An empty journal has no last row to name, so
    // nothing is emitted then.
    if (rowCount() > 0)
        emit dataChanged(index(0, Mark), index(rowCount() - 1, Mark));
}

bool JournalModel::chooseTest(int row, int test)
{
    if (row < 0 || row >= rowCount())
        return false;
    Attempt &a = m_journal.attempts[row];
    // With fitting tests 3 and 7, the values 3, 7 and -1 pass; 5 is refused with nothing changed
    // or emitted.
    if (!a.isAmbiguous() || (test != -1 && !a.fits.contains(test)))
        return false;
    a.chosen = test;
    // The whole row is announced, as the questions, percentages, mark and note are worked out from
    // the attempt together with its test.
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
    emit testChosen(a.recordKey, test >= 0 ? m_journal.catalog.at(test).key : QByteArray());
    return true;
}

int JournalModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_journal.attempts.size());
}

int JournalModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString JournalModel::text(const Attempt &a, int column) const
{
    switch (column) {
    case Fam: return a.fam;
    case Name: return a.name;
    case Otch: return a.otch;
    case Account: return a.account;
    case Test:
        if (a.isAmbiguous() && a.chosen < 0)
            return QStringLiteral("неоднозначно");
        return testText(a, m_journal.catalog);
    case Date: return dateText(a);
    case Time: return timeText(a);
    case Duration: return durationText(a.vremya);
    case Questions: return answeredText(scoreOf(a, m_journal.catalog));
    case Right: return QString::number(a.right);
    case Percent: return percentText(scoreOf(a, m_journal.catalog).percent());
    case ReportPercent: return percentText(a.percent);
    // Marked by the percentage of the Percent column, not by the report's own in a.percent.
    case Mark: return QString::number(m_grades.mark(scoreOf(a, m_journal.catalog).percent()));
    case Note: return noteBrief(a, m_journal.catalog);
    default: return QString();
    }
}

QVariant JournalModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Attempt &a = m_journal.attempts.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return text(a, index.column());
    case Qt::EditRole:
        // An editor of the Test cell gets the catalog index, -1 for no pick, the same value that
        // setData takes back; the view shows words instead.
        return index.column() == Test ? QVariant(a.chosen) : QVariant(text(a, index.column()));
    case Qt::TextAlignmentRole:
        if (index.column() >= Date && index.column() <= Mark)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ForegroundRole:
        if (index.column() == Test && a.isAmbiguous() && a.chosen < 0)
            return QBrush(QColor(0xB0, 0x50, 0x00));
        if (index.column() == Note)
            return QBrush(QColor(0xB0, 0x10, 0x10));
        return {};
    case Qt::ToolTipRole:
        if (index.column() == Test && a.isAmbiguous())
            return QStringLiteral("Подходят тесты: %1. Дважды щёлкните, чтобы выбрать.")
                .arg(fittingTestsText(a, m_journal.catalog));
        if (index.column() == Note) // the note in full; nothing when there is none
            return noteText(a, m_journal.catalog);
        if (index.column() == Questions || index.column() == Percent || index.column() == ReportPercent)
            return scoreText(scoreOf(a, m_journal.catalog));
        if (index.column() == Account && a.account.isEmpty())
            return QStringLiteral("Учётная запись не известна: текстового отчёта этой попытки нет "
                                  "или он записан прежней версией программы тестирования.");
        return a.file();
    // This role and the next both follow the order of a.fits, so the n-th name belongs to the n-th
    // index.
    case CandidateNamesRole: {
        QStringList names;
        for (const int t : a.fits)
            names.append(m_journal.catalog.at(t).name);
        return names;
    }
    case CandidateTestsRole: {
        QVariantList tests;
        for (const int t : a.fits)
            tests.append(t);
        return tests;
    }
    default:
        return {};
    }
}

QVariant JournalModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::ToolTipRole && section == Percent)
        return QStringLiteral("Процент от заданных тестом вопросов; по нему ставится оценка");
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    return journalHeader().at(section);
}

Qt::ItemFlags JournalModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // The window's double click relies on this flag to tell a cell where a test is picked from one
    // that opens the attempt.
    if (index.isValid() && index.column() == Test && m_journal.attempts.at(index.row()).isAmbiguous())
        f |= Qt::ItemIsEditable;
    return f;
}

bool JournalModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() != Test || role != Qt::EditRole)
        return false;
    bool ok = false;
    // A value that is no number converts to 0, which would pass for the catalog's first test; ok
    // keeps it out.
    const int test = value.toInt(&ok);
    return ok && chooseTest(index.row(), test);
}
