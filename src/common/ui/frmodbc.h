#pragma once
#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace korvel {

// The connection-settings dialog ("请设置要连接的数据库信息"): a data source
// (PostgreSQL service) or a driver and server, the login and the database;
// test and save. Every showing starts empty; a save replaces the whole setting.
// A stored password that cannot be restored is told in the label
// labPasswordNotice. For the embedded database the save makes the file when
// it does not exist (a test never does) and stores its absolute path.
class FrmODBC : public QDialog {
    Q_OBJECT
public:
    // RecordFiles is the record-file program's variant: its save only writes
    // the setting, and its test failures use shorter texts. Web is the web
    // catalogue's (WebDbConf): short test failures, and a save that stores
    // through storeSetting (which that program overrides) and tells its own
    // success and failure.
    enum class Variant { Standard, RecordFiles, Web };

    explicit FrmODBC(QWidget *parent = nullptr, Variant variant = Variant::Standard);

    // "yes" when the fields are complete, otherwise "" after a message.
    QString CheckInput();
    // The setting text that the fields describe.
    QString connectionString() const;

    // Fills both lists (called once when the dialog is made).
    void GetDSNsAndDrivers();

public slots:
    void cmdCeshi_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Stores the setting text the save built: false with *error set. *note
    // may get words that the web variant's success message adds. The
    // default writes the connection setting ("KorvelPass").
    virtual bool storeSetting(const QString &text, QString *error, QString *note);

private:
    void cboDSNList_Click();
    bool noneChosen() const;
    bool sqliteChosen() const;
    // The database box's text; for the embedded database its absolute path.
    QString databaseText() const;

    Variant m_variant;
    QLabel *m_notice;
    QGroupBox *m_frame;
    QComboBox *m_dsn;
    QLineEdit *m_uid;
    QLineEdit *m_pwd;
    QLineEdit *m_database;
    QComboBox *m_drivers;
    QLineEdit *m_server;
    QPushButton *m_test;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};

} // namespace korvel
