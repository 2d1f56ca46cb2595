#pragma once
#include "periodicals/ui/serialforms.h"
#include "common/database.h"
#include "common/ui/sublib.h"

#include <QWidget>
#include <optional>
#include <utility>

class QHBoxLayout;
class QPushButton;
class QToolButton;

namespace korvel::periodicals {

class EntryKeys;

// What the check-in, contents and binding windows share: a top-level window
// (no maximise button) in mode "A" (add) or "E" (edit), its entry keys, the
// buttons "&A 保存增加", "&S  保存" and the closing one, the title pick list
// (its button and Alt+F1), and the save that either closes the window or
// makes it ready for the next entry. Closing clears the mode and the id.
class PeriodicalEntryWindow : public QWidget, public PeriodicalEditWindow {
    Q_OBJECT
public:
    QString doLeiBie() const override { return m_mode; }
    void setDoLeiBie(const QString &mode) override { m_mode = mode; }
    qint64 editId() const override { return m_editId; }
    void setEditId(qint64 id) override { m_editId = id; }

    // "&A 保存增加" (addMore) and "&S  保存": writes the entry (writeEntry);
    // then closes the window, or makes it ready for more (readyForMore).
    // False when nothing was saved.
    bool save(bool addMore);
    // The title pick list under the title box.
    virtual void showTitleList() = 0;

protected:
    // A window of the size given in twips, named objectName.
    PeriodicalEntryWindow(const QString &mode, const QString &objectName, int widthTwips, int heightTwips,
                          QWidget *parent);

    // Checks and writes what the boxes hold in the window's mode; false,
    // having told the user why, when nothing was written.
    virtual bool writeEntry() = 0;
    // After a "保存增加": the boxes ready for the next entry.
    virtual void readyForMore() = 0;

    // The three buttons (objectNames prefix + 0, 1, 2) in a row: save and
    // add more, save, and closeCaption closing the window.
    QHBoxLayout *makeButtons(const QString &prefix, const QString &closeCaption);
    // The pick-list button (objectName, text, tooltip), which like Alt+F1
    // opens showTitleList().
    QToolButton *makeTitleListButton(const QString &objectName, const QString &text, const QString &tip);

    // A refusal: the message with the stop icon, titled "操作提示".
    void stop(const QString &text);
    // A store's read or write that did not happen: the refusal when the
    // store names no error (the row is gone, nothing was written), else the
    // unexpected error.
    void refuseOrFail(const QString &refusal, const QString &error);
    // The edit's read of its row: read(store) on a Store made on a newly
    // opened connection, the row or nothing. Nothing, having said why, when
    // the connection does not open, the row is gone (the refusal `gone`) or
    // the read fails.
    template <class Store, class Read>
    auto readEdited(const QString &gone, Read read) -> decltype(read(std::declval<Store &>()))
    {
        Connection conn;
        if (SubLib::OpenConnection(conn) != SubLib::kOpen)
            return std::nullopt;
        Store store(conn);
        auto row = read(store);
        if (!row)
            refuseOrFail(gone, store.errorText());
        return row;
    }
    // The server's year, "2024".
    static QString currentYear();

    void closeEvent(QCloseEvent *event) override;

    QString m_mode;
    qint64 m_editId = 0;
    EntryKeys *m_keys = nullptr;
    QPushButton *m_buttons[3] = {};
    QToolButton *m_list = nullptr;
};

} // namespace korvel::periodicals
