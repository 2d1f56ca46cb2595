#pragma once
#include "common/excel/exportprogress.h"

#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QProgressBar;
class QPushButton;

namespace korvel {

// The progress window of the Excel exports ("输出数据到excel"): the total,
// the rows done, a bar and a cancel button. It lives for one export, stays
// above every other window and is centred on its owner. The cancel button
// only disables itself; the export sees that before its next row.
class WorkingFrm : public QDialog, public ExportProgress {
    Q_OBJECT
public:
    explicit WorkingFrm(QWidget *owner = nullptr);

    // Shows the window, not modal, above all others.
    void start();

    void setTotal(qint64 total) override;
    void beginRows() override;
    bool cancelRequested() override;
    void setDone(qint64 done, int percent) override;

    // True once cmdQuit has been pressed.
    bool isCancelled() const;
    // Closes the window at the end of the export (the user cannot close it).
    void finish();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QLabel *m_all;
    QLabel *m_to;
    QLabel *m_preparing;
    QPushButton *m_quit;
    QProgressBar *m_bar;
    bool m_closing = false;
    qint64 m_total = 0;
    QElapsedTimer m_shown;  // since labTo was last drawn
};

} // namespace korvel
