#pragma once

#include "JournalGraphics.h"

// A4 pages on a printer: the preview, from which the teacher prints, and PDF.
namespace PrintPages {

void preview(QWidget *parent, const QString &title, const JournalGraphics::Paint &paint,
             QPageLayout::Orientation orientation);
void pdf(const QString &path, const JournalGraphics::Paint &paint, QPageLayout::Orientation orientation);

} // namespace PrintPages
