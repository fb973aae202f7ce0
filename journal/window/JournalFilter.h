#pragma once

#include "Attempt.h"
#include "RowOrder.h"

#include <QAbstractProxyModel>
#include <QDate>

class JournalModel;

// The journal as the teacher narrows it: by test, by a range of dates and by
// a search in the names; sorted by any column on the attempts' own values.
// The rows shown are worked out at once for the whole journal (a hundred
// thousand attempts in some tens of milliseconds: only numbers are compared),
// never row by row through the views' indexes.
class JournalFilter : public QAbstractProxyModel {
    Q_OBJECT
public:
    using TestChoice = journal::RowChoice::TestChoice;
    static constexpr int AllTests = journal::RowChoice::AllTests;
    static constexpr int NoTest = journal::RowChoice::NoTest;
    static constexpr int Unresolved = journal::RowChoice::Unresolved;

    explicit JournalFilter(JournalModel *model, QObject *parent = nullptr);

    void setTest(int test);
    int test() const { return m_choice.test; }
    // Either end may be invalid: open on that side.
    void setDates(const QDate &from, const QDate &to);
    void setSearch(const QString &text);
    const journal::RowChoice &choice() const { return m_choice; }

    // The attempts shown (rows of the journal), in the order shown.
    const QList<int> &shownAttempts() const { return m_rows; }

    static journal::RowChoice::SortBy sortByOfColumn(int column);

    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;

private:
    void choose(const journal::RowChoice &choice);
    QList<int> rowsFor(const journal::RowChoice &choice) const;
    void show(QList<int> rows, bool sameAttempts);
    void sourceReset();
    void sourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles);

    JournalModel *m_model;
    journal::RowChoice m_choice;
    QList<int> m_rows;     // shown row → the model's row
    QList<int> m_position; // the model's row → shown row, -1 where not shown
};
