#pragma once
#include <QPointer>
#include <QVariantList>
#include <QWidget>

class QLineEdit;
class QStandardItemModel;
class QTableView;

namespace korvel {

// The pick list: a borderless drop-down under a text box that offers the rows
// of the caller's SELECT. The first column is the value written back into
// pTxt, the second the text shown; a SELECT of one column shows the values
// it writes back. A click, Enter or Space writes the current
// row's value and closes; Esc, Tab or a click elsewhere closes without
// writing. Deletes itself when closed.
//
// Use: set pTxt and tForm, call loadData, and show() it when that succeeded.
class gListfrm : public QWidget {
    Q_OBJECT
public:
    explicit gListfrm(QWidget *parent = nullptr);

    // The box that receives the chosen value, and the form that holds it.
    QPointer<QLineEdit> pTxt;
    QPointer<QWidget> tForm;

    // Runs the caller's statement (with its bound values) on a connection of
    // its own over gConnectionString, keeps the rows, sizes the list to at
    // most 3 rows and places it just below pTxt. False when the connection
    // cannot be opened or the statement fails (see errorText()); the list is
    // then not to be shown.
    bool loadData(const QString &iWhere, const QVariantList &values = {});
    QString errorText() const { return m_error; }

    QTableView *grid() const { return m_grid; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void hoverAt(int y);
    void choose();
    void cancel();

    QTableView *m_grid = nullptr;
    QStandardItemModel *m_model = nullptr;
    QString m_error;
    bool m_closing = false;
};

} // namespace korvel
