#pragma once
#include <QDateTime>
#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace korvel::circulation {

struct ReaderEntry;

// The reader dialog ("新增读者信息" / "修改读者信息"): adds readers one after
// another, or edits one, with its copy of the loan rules. Its opener calls
// SetDataMode and InfoLoad before showing it modally; after each reader it
// adds it emits readerAdded, so that the list behind can reload.
class DzaddFrm : public QDialog {
    Q_OBJECT
public:
    explicit DzaddFrm(QWidget *parent = nullptr);

    // "A" adds, "E" edits (any case); the save button is enabled for these only.
    void SetDataMode(const QString &mode);
    QString DataMode() const { return m_dataMode; }
    // Shows the reader with this card number, or prepares a new one when empty.
    void InfoLoad(const QString &readerCode);
    // Fills the reader-type and reader-unit lists.
    void LoadCombo();
    // Empties every box (the document kind keeps its choice).
    void ClearFields();
    // The card number as it was when 修改读者证 was pressed; empty otherwise.
    QString OldReaderCode() const { return m_oldReaderCode; }

    // The check before saving: true when it refused (message shown, focus placed).
    bool ValidateReader();
    // Writes the reader: 0 saved, -1 refused or failed (after a message),
    // 1 nothing written (no connection, or a mode other than "A"/"E").
    int SaveReader();
    // 保 存(&S): check, test the quota and loan days, save, then get ready
    // for the next reader (adding) or close (editing).
    void CmdSave_Click();
    // 参 数(&C) and Esc: shows or hides the rules frame.
    void cmdXianShi_Click();
    // 修改读者证: unlocks the card number for a change.
    void cmdUpdateZheng_Click();
    // The photograph: choose a file, or remove it.
    void SelectPicture();
    void SelectCancel();
    // The path of the photograph; empty for none.
    QString photoPath() const;

    // Where the server's date comes from (SubLib::GetServerDate unless replaced).
    void setServerClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    QLineEdit *text1(int i) const { return m_text1[i]; }
    QPlainTextEdit *memo() const { return m_memo; }
    QLineEdit *text2(int i) const { return m_text2[i]; }
    QComboBox *combo1(int i) const { return m_combo1[i]; }
    QComboBox *combo2() const { return m_combo2; }
    QCheckBox *check1(int i) const { return m_check1[i]; }
    QLabel *manPic() const { return m_manPic; }
    QGroupBox *frame2() const { return m_frame2; }

    // Heights of the dialog with the rules frame hidden and shown.
    static int shortHeight();
    static int tallHeight();

signals:
    void readerAdded(const QString &readerCode);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildForm();
    void setTabOrder();
    QDate serverDate() const;
    void showRules(bool shown);
    void copyTypeRules();
    void refillList(int index);
    void termShortcut();
    void setPhoto(const QString &path, bool keepPictureOnFailure);
    void selectWhole(QWidget *box);
    void limitMemo();
    bool readEntry(ReaderEntry *e) const;
    void showSaveFailure(const QString &title, const QString &error);

    QString m_dataMode;
    QString m_oldReaderCode;
    std::function<QDateTime()> m_clock;
    QLineEdit *m_text1[21] = {};
    QPlainTextEdit *m_memo = nullptr; // Text1(6)
    QLineEdit *m_text2[3] = {};
    QComboBox *m_combo1[4] = {};
    QComboBox *m_combo2 = nullptr;
    QCheckBox *m_check1[2] = {};
    QLabel *m_manPic = nullptr;
    QGroupBox *m_frame1 = nullptr;
    QGroupBox *m_frame2 = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_quit = nullptr;
    QPushButton *m_xianShi = nullptr;
    QPushButton *m_updateZheng = nullptr;
    QString m_memoBefore;
    bool m_memoByProgram = false;
};

} // namespace korvel::circulation
