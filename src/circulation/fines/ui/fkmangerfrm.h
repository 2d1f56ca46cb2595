#pragma once
#include "circulation/desk/ui/circforms.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace korvel {

// The fine form "罚款管理": the fines of one current loan for overdue (超期),
// damage (污损) and loss (丢失), and with the save the return of that loan.
// Mode "A" (the main window) leaves the reader, name, barcode and title
// boxes open; mode "E" (the loan desk's overdue return) locks them. The
// look-ups, amounts and the settlement live in circulation::FineDesk.
class FKmangerFrm : public QDialog, public OverdueReturn {
    Q_OBJECT
public:
    explicit FKmangerFrm(QWidget *parent = nullptr, const QString &mode = QStringLiteral("A"));

    // Mode "A" or "E", as the form was made; publicIfsave "yes" after a
    // committed save.
    QString doLeiBie() const { return m_mode; }
    QString publicIfsave() const { return m_saved; }

    // OverdueReturn: the barcode's loan and its fine, before the form shows.
    void openForReturn(const QString &barcode) override;
    bool saved() const override { return m_saved == QStringLiteral("yes"); }

    // Leaving box i (0..12): trims it, formats an amount charged, runs the
    // look-up of an identity box.
    void Text1_LostFocus(int index);
    // A cause box changed (by the operator or the program).
    void Check1_Click(int index);
    // The buttons: 0 save and add another, 1 save, 2 close.
    void Command1_Click(int index);

    bool validateFine();
    void saveFine(int button);
    bool m_saveRetried = false; // the save runs again once after another desk ended its loan
    void loadGrids(const QString &readerCode, const QString &barcode);
    void clearGrids();
    void formatGrids();
    void calcOverdueFine(const QString &readerCode, const QString &barcode);
    void calcDefileFine(const QString &barcode);
    void calcLostFine(const QString &barcode);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void calcCauseFine(int cause, const QString &barcode);
    // The column widths of grid 0 (loans) or 1 (fines) for its present size.
    void fitGridWidths(int grid);
    void clearAll();
    void afterReaderFound();
    void afterLoanFound(bool byBarcode);
    void clearCause(int cause);
    void uncheckAll();
    void warn(const QString &text);
    void focusBox(int index);

    QString m_mode;
    QString m_saved;
    bool m_lookupDone = false;
    QString m_gridReader;
    qint64 m_loanId = 0; // the key of the loan the identity boxes were filled from
    QLineEdit *m_text[13];
    QCheckBox *m_check[3];
    QLabel *m_formula[3];
    QTableWidget *m_grid[2] = {};
    QTabWidget *m_tabs;
    QPushButton *m_buttons[3];
};

// Registers the fine form in circForms(): arg 0 mode "A", 1 mode "E".
void registerFineForms();

} // namespace korvel
