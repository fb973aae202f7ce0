#pragma once

#include <QWidget>

#include <functional>

class JournalGraphics;
class QChart;
class QLabel;
class QPushButton;

// A chart on screen with a button that saves it as a PNG picture. The chart
// is drawn by the library of charts and printing, loaded when the first
// chart is shown; without it the box says so in words.
class ChartBox : public QWidget {
    Q_OBJECT
public:
    using Builder = std::function<QChart *(JournalGraphics &)>;

    ChartBox(const QString &fileName, QWidget *parent = nullptr);

    // Shows a chart the builder makes (none: an empty chart); saving makes another one at full size.
    void setBuilder(Builder build);
    // The chart shown; null before the first, or without the library.
    QChart *chart() const;

    // The chart drawn afresh at 1000 × 600 pixels; why it failed, empty when written.
    QString savePng(const QString &path) const;

    QWidget *ChartView = nullptr; // the library's view, made with the first chart
    QLabel *LabelNoChart;         // in its place until then, or for good without the library
    QPushButton *ButtonSave;

private:
    void ButtonSaveClick();

    JournalGraphics *m_graphics = nullptr;
    Builder m_build;
    QString m_fileName;
};
