#pragma once
#include "marcview/cardbuilder.h"

#include <QByteArray>
#include <QDialog>
#include <QString>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace korvel {

// The card view: a modal window that shows one ISO 2709 record as the raw
// record, as an ISBD catalogue card or (BuyDesk's build) as a field list.
// The caller sets MarcShuju and optionally varSelect ("标准" opens the raw
// view, anything else the card), then shows it with ui().execDialog(). It
// reads no database and gives nothing back.
class FrmMarcKaPian : public QDialog {
    Q_OBJECT
public:
    explicit FrmMarcKaPian(CardProgram program, QWidget *parent = nullptr);

    // The record to show, as bytes in the set it declares (marc::recordEncoding).
    QByteArray MarcShuju;
    // The view to open with: "标准" for the raw record, anything else the card.
    QString varSelect;

    // The field formatters of this program's build.
    const CardFormatters &formatters() const { return m_builder.formatters(); }
    CardProgram program() const { return m_builder.formatters().program(); }

    // The text the box shows, line breaks as CR LF.
    QString shownText() const { return m_shown; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void formLoad();
    void cmdclickClicked(QPushButton *button);
    void showRaw();
    void kapianyuedu();
    void showFieldList();
    void setText(const QString &text);

    CardBuilder m_builder;
    QPlainTextEdit *m_text = nullptr;
    QString m_shown;
    bool m_loaded = false;
};

} // namespace korvel
