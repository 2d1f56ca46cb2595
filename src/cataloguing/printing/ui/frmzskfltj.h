#pragma once
#include "cataloguing/printing/classstatistics.h"

#include <QDialog>
#include <QList>
#include <optional>

class QGroupBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace korvel {

class cTooltip;
struct FrmZSKflPrint;

// 图书馆馆藏分类统计: holdings per main class (zskFenLeiTJ) in a grid with the
// copies in stock, the valid readers and the copies per reader; a click on
// a class shows its name as a tip; 打印报表 prints the run on one A4 page.
class FrmZSKfltj : public QDialog {
    Q_OBJECT
public:
    explicit FrmZSKfltj(QWidget *parent = nullptr);
    ~FrmZSKfltj() override;

    void InitGrid();
    // 开始统计: runs the statistics and sets the grid and all three figures.
    void newSelect();
    // 打印报表: prints the grid and figures of the last run.
    void printReport();
    // The page of the last run as it is printed.
    FrmZSKflPrint page() const;
    // The tip after a press on a cell (Grid1 mouse down).
    void gridPressed(int row, int column);

    QTableWidget *Grid1() const { return m_grid; }
    QGroupBox *Frame1() const { return m_frame; }
    QPushButton *cmdClick(int index) const { return m_buttons.value(index); }
    QPushButton *cmdNewSelect() const { return m_newSelect; }
    QLabel *labBookCount() const { return m_values[0]; }
    QLabel *labReaderCount() const { return m_values[1]; }
    QLabel *labBookBaoZhang() const { return m_values[2]; }
    cTooltip *tooltip() const { return m_tip; }

private:
    QTableWidget *m_grid = nullptr;
    QGroupBox *m_frame = nullptr;
    QPushButton *m_newSelect = nullptr;
    QList<QPushButton *> m_buttons;
    QLabel *m_values[3] = {};
    cTooltip *m_tip = nullptr;
    QList<ClassHoldingsRow> m_rows;
    HoldingsFigures m_figures;
};

} // namespace korvel
