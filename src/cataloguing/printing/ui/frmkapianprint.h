#pragma once
#include "marcview/cardbuilder.h"

#include <QByteArray>
#include <QString>
#include <QWidget>

class QLabel;
class QPainter;
class QPagedPaintDevice;
class QPlainTextEdit;

namespace korvel {

// The catalogue card as it is printed: a form of the card's size (7425 ×
// 3555 twips) that is never shown. kapianyuedu turns MarcShuju into the card
// text of CatDesk's build and puts it in Text1; paintCard draws Text1 and
// the "●" mark at the form's places on a 150 × 75 mm page.
class FrmKaPianPrint : public QWidget {
    Q_OBJECT
public:
    explicit FrmKaPianPrint(QWidget *parent = nullptr);

    // The record to render, in the set it declares (marc::recordEncoding).
    QByteArray MarcShuju;

    enum class Rendered { Card, BadDirectory };
    // Renders MarcShuju into Text1. A record whose directory cannot be read
    // leaves Text1 as it was and gives BadDirectory. The formatters'
    // messages ("本条记录缺少题名…") go through the seam.
    Rendered kapianyuedu();

    // The card text (line breaks as CR LF).
    QString text() const;
    QPlainTextEdit *Text1() const { return m_text; }
    QLabel *Label1() const { return m_mark; }

    // The card's page: 150 × 75 mm, portrait as the card stock is fed.
    static void setCardPage(QPagedPaintDevice &device);
    // Draws the card at the form's places from the page's top left.
    void paintCard(QPainter &painter) const;

    // Form and control places in twips.
    static constexpr int kWidth = 7425, kHeight = 3555;

private:
    CardBuilder m_builder{CardProgram::CatDesk};
    QPlainTextEdit *m_text = nullptr;
    QLabel *m_mark = nullptr;
    QString m_cardText;
};

} // namespace korvel
