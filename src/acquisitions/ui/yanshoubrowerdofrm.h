#pragma once
#include <QDialog>
#include <QList>

class QLabel;
class QLineEdit;
class QPushButton;

namespace korvel {
class BrowseWindow;
}

namespace korvel::acquisitions {

// The accepted-item detail "验收明细资料": one received line of the
// acceptance browser, its bibliographic data, accepted copies and price.
// The navigation buttons step through the browser's rows (and move its
// current row); a save writes the changed fields only and refreshes the
// browser's row. Fields are checked on leaving while a line is shown: the
// ISBN (a wrong one may be kept; its prefix fills the publisher from cbk),
// the numbers, and document types and languages missing from their lists,
// which may be added at once. Modal over the browser (the acceptance
// browser YanShouBrowerfrm, whose grid holds the cgkid in its key cells).
class YanShouBrowerdofrm : public QDialog {
    Q_OBJECT
public:
    explicit YanShouBrowerdofrm(BrowseWindow *browser);

    // 0: no line shown; 10: a line is shown and edits are tracked.
    int addType = 0;
    // The cgkid of the line shown; 0 when none.
    qint64 doIDs = 0;
    // The browser row the dialog stands on, counted from 1; 0 before the
    // first row, one past the last row after it.
    int iRow = 0;

    // Shows the line of this id (the caption ends "--空" when it is gone).
    void loadDate(qint64 iDs);
    QLineEdit *field(int i) const { return m_fields[i]; }
    QLabel *label(int i) const { return m_labels[i]; }
    QPushButton *saveButton() const { return m_save; }

    // A field left while a line is shown: trim and check it.
    void fieldLeft(int i);
    // 0 |<, 1 <<, 2 >>, 3 >| after the pending-changes question.
    void navigate(int index);
    // 保存: false when the check refuses or the write fails.
    bool save();
    // 关闭: the pending-changes question, then close.
    void closeDetail();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int r) override;

private:
    void showEmpty();
    void clearChanged();
    bool pendingChanges();
    void refuse(int i);

    BrowseWindow *m_browser;
    QList<QLineEdit *> m_fields;
    QList<QLabel *> m_labels;
    QList<QPushButton *> m_nav;
    QPushButton *m_save = nullptr;
    QList<bool> m_changed;
};

} // namespace korvel::acquisitions
