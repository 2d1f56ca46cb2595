#pragma once
#include "circulation/desk/ui/circforms.h"
#include "circulation/reservations/readerpicker.h"

#include <QDialog>

class QImage;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QWidget;

namespace korvel {

// The reader pickers: "借还图书-->无证借书" (frmWuZhengJieShu, readers who
// may borrow without a card) and "选择读者" (frmReaderSelect, every reader).
// The operator finds readers by part of the name, looks at a reader's
// details and photo and takes one with "选定此读者( &D )"; the dialog then
// hides, and the opener reads publicReaderCode (and publicReaderName)
// before it deletes the dialog. The general picker trims the grid's cells
// everywhere; the no-card picker uses them as they stand.
class ReaderPickFrm : public QDialog, public ReaderPick {
    Q_OBJECT
public:
    explicit ReaderPickFrm(circulation::PickerMode mode, QWidget *parent = nullptr);

    QString publicReaderCode() const override { return m_code; }
    QString publicReaderName() const { return m_name; }

    void clearReaderGrid();
    void loadReaderList(const QString &name);
    void showReaderDetails(const QString &readerCode);
    // "查询( &F )", "选定此读者( &D )", "取消退出( &Q )".
    void Command1_Click();
    void confirm();
    void cancel();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString gridCell(int row, int column) const;
    void showCurrentRow();
    void enterCell(int row, int column, int previousRow, int previousColumn);
    void emptyDetails();
    void setPhoto(const QImage &image);

    circulation::PickerMode m_mode;
    QString m_code;
    QString m_name;
    QLineEdit *m_text1;
    QPushButton *m_find;
    QLabel *m_notice;
    QPushButton *m_take;
    QPushButton *m_cancel;
    QTableWidget *m_grid;
    QLabel *m_image;
    QWidget *m_boxes[17];
    int m_enteredRow = -1;
};

} // namespace korvel
