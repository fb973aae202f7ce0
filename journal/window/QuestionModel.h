/*
 * Declares a table model that keeps its own copy of the test and figures it shows.
 */
#pragma once

#include "QuestionStats.h"
#include "TestCatalog.h"

#include <QAbstractTableModel>

#include <optional>

// The question analysis of one test, one row per question.
class QuestionModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The values are the column positions. Variant1 to Variant4 must stay adjacent and in order,
    // because the variant's number is worked out as column - Variant1 + 1; ColumnCount must stay
    // last.
    enum Column { Number, Text, Posed, Right, Facility, Variant1, Variant2, Variant3, Variant4,
                  Discrimination, Flags, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    // test may be null: no test chosen.
    void setFigures(const journal::Test *test, const journal::TestFigures &figures);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QString text(const journal::QuestionFigures &q, int column) const;

    // Empty when no test is chosen; data then returns nothing.
    std::optional<journal::Test> m_test;
    journal::TestFigures m_figures;
};
