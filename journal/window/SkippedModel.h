#pragma once

#include "Journal.h"

#include <QAbstractTableModel>

// The files that were not read as results or as tests, each with its reason.
class SkippedModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { File, Reason, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    void setJournal(const journal::Journal &journal);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<journal::SkippedFile> m_files;
};
