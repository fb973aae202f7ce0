#pragma once

#include "CsvExport.h"
#include "Grades.h"
#include "Journal.h"
#include "SortKeys.h"

#include <QAbstractTableModel>

#include <optional>

// The journal's attempts, one row each, in the journal's order.
class JournalModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The columns of the exports, but for the file.
    enum Column { Fam = journal::FamColumn, Name, Otch, Account, Test, Date, Time, Duration, Questions, Right, Percent,
                  ReportPercent, Mark, Note, ColumnCount };
    static_assert(int(Account) == journal::AccountColumn && int(Date) == journal::DateColumn
                  && int(ReportPercent) == journal::ReportPercentColumn && int(Note) == journal::NoteColumn && int(ColumnCount) == journal::FileColumn);
    enum Role {
        CandidateNamesRole = Qt::UserRole + 1, // the names of the tests that fit (QStringList)
        CandidateTestsRole,                    // their catalog indices (QVariantList)
    };

    explicit JournalModel(QObject *parent = nullptr);

    // Keys worked out off the window's thread are taken as they are; without
    // them they are worked out here.
    void setJournal(journal::Journal journal, std::optional<journal::SortKeys> keys = {});
    const journal::Journal &journal() const { return m_journal; }
    const journal::SortKeys &sortKeys() const { return m_keys; }
    const journal::Attempt &attempt(int row) const { return m_journal.attempts.at(row); }
    // The row of the attempt first found in this file, -1 for none.
    int rowOfFile(const QString &file) const;

    void setGrades(const journal::Grades &grades);
    const journal::Grades &grades() const { return m_grades; }

    // The teacher's pick for an ambiguous attempt; -1 takes it back.
    bool chooseTest(int row, int test);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

signals:
    // A pick to remember; an empty test key forgets it.
    void testChosen(const QByteArray &recordKey, const QByteArray &testKey);

private:
    QString text(const journal::Attempt &a, int column) const;

    journal::Journal m_journal;
    journal::SortKeys m_keys;
    journal::Grades m_grades;
};
