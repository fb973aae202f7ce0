#pragma once

#include <QPixmap>
#include <QSize>

// The artwork of the testing window's picture buttons, drawn by the program.
namespace ButtonArt {

QPixmap previous(const QSize &size); // green bar, arrow left, "Предыдущий"
QPixmap next(const QSize &size);     // green bar, "Следующий", arrow right
QPixmap help(const QSize &size);     // blue bar, question mark, "Помощь"
QPixmap endTest(const QSize &size);  // red bar, running figure, "Завершить тестирование"
QPixmap clockFace(const QSize &size);

} // namespace ButtonArt
