#pragma once

#include <QWidget>

#include <functional>

class QChart;
class QChartView;
class QPushButton;

// A chart on screen with a button that saves it as a PNG picture.
class ChartBox : public QWidget {
    Q_OBJECT
public:
    using Builder = std::function<QChart *()>;

    ChartBox(const QString &fileName, QWidget *parent = nullptr);

    // Shows a chart the builder makes; saving makes another one at full size.
    void setBuilder(Builder build);
    QChart *chart() const;

    // The chart drawn afresh at 1000 × 600 pixels; why it failed, empty when written.
    QString savePng(const QString &path) const;

    QChartView *ChartView;
    QPushButton *ButtonSave;

private:
    void ButtonSaveClick();

    Builder m_build;
    QString m_fileName;
};
