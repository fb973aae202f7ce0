/*
 * Lets a table cell be edited through a drop-down list of candidate tests read from the model.
 * createEditor fills the list, setEditorData selects the current value, and setModelData writes
 * back the number stored with the chosen entry, where -1 stands for no choice.
 */
#include "TestChoiceDelegate.h"

#include "JournalModel.h"

#include <QComboBox>

QWidget *TestChoiceDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QStringLiteral("TestChoice"));
    combo->addItem(QStringLiteral("— не выбран —"), -1);
    const QStringList names = index.data(JournalModel::CandidateNamesRole).toStringList();
    const QVariantList tests = index.data(JournalModel::CandidateTestsRole).toList();
    // Names and tests are two parallel lists; an entry without its partner is left out.
    for (int i = 0; i < names.size() && i < tests.size(); ++i)
        combo->addItem(names.at(i), tests.at(i));
    // A pick takes effect at once, without leaving the cell first.
    connect(combo, &QComboBox::activated, this, [this, combo] {
        // activated comes only from the user's pick, so setEditorData's own selection commits
        // nothing. The cast is needed because this method is const and the signals are not.
        // Committing comes first, while the editor still holds the value.
        auto *self = const_cast<TestChoiceDelegate *>(this);
        emit self->commitData(combo);
        emit self->closeEditor(combo);
    });
    return combo;
}

void TestChoiceDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *combo = static_cast<QComboBox *>(editor);
    const int at = combo->findData(index.data(Qt::EditRole).toInt());
    // A value not among the candidates gives -1 from findData and falls back to the first entry,
    // the one for no choice.
    combo->setCurrentIndex(std::max(at, 0));
}

void TestChoiceDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *combo = static_cast<QComboBox *>(editor);
    model->setData(index, combo->currentData(), Qt::EditRole);
}
