#pragma once
#include "cataloguing/printing/cardsearch.h"
#include "common/ui/queryfrm.h"

#include <QDialog>
#include <memory>

class QPushButton;
class QTableWidget;

namespace korvel {

class FrmKaPianPrint;

// 图书卡片检索打印: titles found with the query-condition dialog, listed one a
// row; 打印 prints a catalogue card for each selected title (one card a
// page, on the program's printer set to the 150 × 75 mm card), 卡片 shows
// the current title's card in the card view.
class FrmTuShuKaPianprint : public QDialog, public QueryTarget {
    Q_OBJECT
public:
    explicit FrmTuShuKaPianprint(QWidget *parent = nullptr);
    ~FrmTuShuKaPianprint() override;

    void loadData(const SqlWhere &where, const QString &orderby) override;
    void InitGrid();

    // The buttons by index: 0 查询, 1 打印, 2 退出, 3 卡片.
    QPushButton *cmdClick(int index) const { return m_buttons.value(index); }
    QTableWidget *Grid1() const { return m_grid; }
    // The hidden card form of the print runs; null before the first card.
    FrmKaPianPrint *cardForm() const { return m_card.get(); }

    void query();
    void printCards();
    void showCard();
    // Renders one card's record on the card form for printing. A record whose
    // directory cannot be read is not printed: a message names the title
    // and false comes back, so the card before it is never printed twice.
    bool renderForPrint(const QByteArray &record, const QString &title);

private:
    // The title id of a grid row; 0 when the row has none.
    qint64 rowId(int row) const;
    void followCurrentRow();

    QTableWidget *m_grid = nullptr;
    QList<QPushButton *> m_buttons;
    std::unique_ptr<FrmKaPianPrint> m_card;
};

} // namespace korvel
