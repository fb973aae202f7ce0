#pragma once

#include <QColor>
#include <QFont>

class QApplication;
class QWidget;

// The look of the programs' windows: fonts and colours as the teachers know them.
namespace Look {

// Russian texts for the toolkit's own dialogs and buttons ("Да", "Нет",
// "Отмена"), and a face close to the windows' typeface where it is missing.
void setUpApplication(QApplication &app);

// The windows' typeface at the given point size; Linux falls back to a
// similar sans-serif face.
QFont font(int points, bool bold = false, bool italic = false);

// Colours the widget's text (labels, buttons, edit boxes alike).
void setTextColour(QWidget *widget, const QColor &colour);

} // namespace Look
