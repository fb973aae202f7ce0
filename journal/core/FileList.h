#pragma once

#include <QStringList>

namespace journal {

// Every file beneath the folders, each once, by absolute path in order.
// Folders that are not there are added to missing.
QStringList filesBeneath(const QStringList &folders, QStringList *missing = nullptr);

} // namespace journal
