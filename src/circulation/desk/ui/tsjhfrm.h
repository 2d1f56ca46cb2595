#pragma once
#include "circulation/desk/loanquery.h"

#include <QPointer>
#include <functional>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace korvel {

class Connection;
class cTooltip;
namespace circulation {
class Circulation;
class LoanDesk;
struct DeskNotice;
struct BorrowPlan;
enum class LoanCode : int;
enum class ReturnCode : int;
} // namespace circulation

// The loan desk "图书借还": the operator scans a reader's card and sees the
// reader, the current loans and the returns; book details show as tips over
// the grids; the query tab lists and prints current loans. Space switches
// between the borrow tab and the return tab. The statements live in
// circulation::LoanDesk and LoanQuery. A failed statement is reported as an
// unexpected error, so an empty grid always means "none".
class TsjhFrm : public QWidget {
    Q_OBJECT
public:
    explicit TsjhFrm(QWidget *parent = nullptr);
    ~TsjhFrm() override;

    // Empties the ten value labels Label5(0..9).
    void ClearReaderLabels();
    // Looks the reader of a card number up (without its surrounding blanks),
    // switches the card state by today's date and fills the labels; an
    // unknown number says "无效读者号，取消该操作。" and empties the reader box.
    void LoadReaderInfo(const QString &cardNumber);
    // Grid1 in its empty form: the header and 7 empty rows.
    void SetupLoansGrid();
    // Fills Grid1 with the reader's current loans.
    void LoadLoans(const QString &cardNumber);
    // Grid2 in its empty form: the header and 14 empty rows.
    void SetupReturnsGrid();
    // Fills Grid2 with the reader's returns; flag 1: only today's.
    void LoadTodayReturns(const QString &cardNumber, int flag);
    // The tip text of a copy (fifteen lines of title details); "" for none.
    QString BookDetailText(const QString &barcode);
    // Space switches between the borrow tab and the return tab and returns
    // true; any other key returns false and passes on.
    bool ToggleDeskTab(int key);

    // Enter in the reader box: the lookup, then the loans of the box's text.
    void TxtReaderCode_Enter();
    // The no-card picker; its choice becomes the desk's reader.
    void cmdWuZhengJieShu_Click();
    // The reservation form, modal.
    void cmdTuShuYuYue_Click();

    // Lends a copy to a reader: the checks with their messages, the hold
    // question, the loan. Written; a refusal (the message has been shown;
    // NoInput shows none); Failed when declined or failed.
    circulation::LoanCode BorrowBook(const QString &barcode, const QString &readerCode);
    // The re-borrow of a renewal: BorrowBook with the renewal days and the
    // new loan's renewal count.
    circulation::LoanCode RenewBorrow(int count, const QString &barcode, const QString &readerCode);
    // The renewal check: the new renewal count, or -1 (message shown).
    int CheckRenewal(const QString &barcode);
    // Takes a copy back: Returned (by the desk or the fine form), NoLoan,
    // FineAbandoned (an overdue return left in the fine form) or Failed.
    // The loan's reader becomes the desk's reader.
    circulation::ReturnCode ReturnBook(const QString &barcode);
    // Enter in the barcode box of the borrow tab, and in the return box.
    void TxtBarCode_Enter();
    void TxtRetBook_Enter();

    // The query tab.
    void Check2_Click(int index);
    void LoadUnitCombo();
    void LoadClassCombo();
    // Grid3 in its empty form: the header and 12 empty rows.
    void ResetQueryGrid();
    void QueryLoans();
    void CmdPrint_Click();
    // The statement of the last query that found loans; empty otherwise.
    const circulation::LoanQueryStatement &savedSql() const { return m_savedSql; }
    // The preview window of the last print (null before).
    QWidget *lastReport() const { return m_lastReport; }

    // The message label tMsg, and what it says.
    void setMessage(const QString &text);
    QString message() const;
    cTooltip *tooltip() const { return m_tips; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    circulation::LoanCode lendAtDesk(const QString &barcode, const QString &readerCode, bool renewal, int count);
    void showRefusal(const circulation::BorrowPlan &plan);
    void showNotice(const circulation::DeskNotice &notice);
    circulation::ReturnCode overdueReturn(const QString &barcode);
    void offerHold(circulation::Circulation &circ, const QString &barcode, const QDate &today);
    void buildBorrowTab(QWidget *tab);
    void buildReturnTab(QWidget *tab);
    void buildQueryTab(QWidget *tab);
    void tabChanged(int index);
    void enterBorrowTab();
    void gridClicked(QTableWidget *grid, int barcodeColumn);
    void fillGrid(QTableWidget *grid, const QList<QStringList> &rows, int minRows);
    void loadCombo(QComboBox *combo, QStringList (*read)(Connection &, QString *));
    // Fills grid with what read gives for a card number (nothing for an
    // empty one); a failed statement is an unexpected error.
    void loadGrid(QTableWidget *grid, const QString &cardNumber,
                  const std::function<bool(circulation::LoanDesk &, QList<QStringList> *)> &read);

    QTabWidget *m_tabs;
    QLineEdit *m_readerCode;
    QLineEdit *m_barCode;
    QLineEdit *m_retBook;
    QCheckBox *m_renew;
    QLabel *m_values[10];
    QTableWidget *m_loans;
    QTableWidget *m_returns;
    QTableWidget *m_query;
    QCheckBox *m_checks[4];
    QLineEdit *m_texts[2];
    QComboBox *m_units;
    QComboBox *m_classes;
    QPushButton *m_find;
    QPushButton *m_print;
    QPushButton *m_reserve;
    QPushButton *m_noCard;
    QLabel *m_msg;
    cTooltip *m_tips;
    circulation::LoanQueryStatement m_savedSql;
    QPointer<QWidget> m_lastReport;
    bool m_placed = false;
    // A return of this scan is being run again after losing a race: a
    // second loss is told, not run again.
    bool m_returnRetried = false;
};

} // namespace korvel
