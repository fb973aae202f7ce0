#pragma once

#include "Attempt.h"

#include <QDate>
#include <QSortFilterProxyModel>

class JournalModel;

// The journal as the teacher narrows it: by test, by a range of dates and by
// a search in the names; sorted by any column on the attempts' own values.
class JournalFilter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    // Besides a test of the catalog (its index), the filter may ask for these.
    enum TestChoice { AllTests = -1, NoTest = -2, Unresolved = -3 };

    explicit JournalFilter(JournalModel *model, QObject *parent = nullptr);

    void setTest(int test);
    int test() const { return m_test; }
    // Either end may be invalid: open on that side.
    void setDates(const QDate &from, const QDate &to);
    void setSearch(const QString &text);

    // The attempts shown (rows of the journal), in the order shown.
    QList<int> shownAttempts() const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    void refilter();

    JournalModel *m_model;
    int m_test = AllTests;
    QDate m_from;
    QDate m_to;
    QStringList m_words; // case-folded
    static int noteKind(const journal::Attempt &a);
};
