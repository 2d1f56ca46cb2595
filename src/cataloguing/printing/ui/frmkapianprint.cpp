#include "cataloguing/printing/ui/frmkapianprint.h"
#include "cataloguing/printing/ui/pagefont.h"
#include "common/ui/designedfonts.h"
#include "common/ui/gridformat.h"
#include "common/ui/report/reportprinter.h"
#include "common/ui/uiseam.h"

#include <QFont>
#include <QLabel>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPlainTextEdit>

namespace korvel {

namespace {

using gridformat::px;

// Places of the card's two controls, in twips from the form's top left.
const QRect kTextBox(600, 0, 6435, 3300);
const QRect kMark(3720, 3300, 300, 300);

QFont songti(double points)
{
    QFont f(QStringLiteral("宋体"));
    f.setPointSizeF(points);
    return f;
}

} // namespace

FrmKaPianPrint::FrmKaPianPrint(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmKaPianPrint"));
    setWindowFlags(Qt::FramelessWindowHint | Qt::Tool);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::Base, Qt::white);
    setPalette(pal);
    setFixedSize(px(kWidth), px(kHeight));

    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("Text1"));
    m_text->setReadOnly(true);
    m_text->setFrameShape(QFrame::NoFrame);
    m_text->setFont(songti(10.5));
    m_text->setGeometry(px(kTextBox.left()), px(kTextBox.top()), px(kTextBox.width()), px(kTextBox.height()));

    m_mark = new QLabel(QStringLiteral("●"), this);
    m_mark->setObjectName(QStringLiteral("Label1"));
    m_mark->setFont(songti(15));
    m_mark->setGeometry(px(kMark.left()), px(kMark.top()), px(kMark.width()), px(kMark.height()));
    installFontSubstitutions();
}

FrmKaPianPrint::Rendered FrmKaPianPrint::kapianyuedu()
{
    const CardResult card = m_builder.kapianyuedu(MarcShuju);
    for (const QString &message : card.messages)
        msgBox(message, MsgButtons::Ok, MsgIcon::None, QString(), this);
    if (card.badDirectory)
        return Rendered::BadDirectory;
    m_cardText = card.text;
    QString shown = card.text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_text->setPlainText(shown);
    return Rendered::Card;
}

QString FrmKaPianPrint::text() const
{
    return m_cardText;
}

void FrmKaPianPrint::setCardPage(QPagedPaintDevice &device)
{
    const QPageSize card(QSizeF(150, 75), QPageSize::Millimeter, QStringLiteral("150 × 75 mm"), QPageSize::ExactMatch);
    device.setPageLayout(QPageLayout(card, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
}

void FrmKaPianPrint::paintCard(QPainter &painter) const
{
    painter.save();
    // Work in twips: the fonts are given in twips as well (20 to a point),
    // so the card looks the same at any resolution.
    const double perTwip = painter.device()->logicalDpiX() / 1440.0;
    painter.scale(perTwip, painter.device()->logicalDpiY() / 1440.0);
    painter.fillRect(QRect(0, 0, kWidth, kHeight), Qt::white);
    painter.setPen(Qt::black);
    painter.setFont(pageFont(10.5));
    QString body = m_cardText;
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    painter.drawText(kTextBox, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, body);
    painter.setFont(pageFont(15));
    painter.drawText(kMark, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("●"));
    painter.restore();
}

} // namespace korvel
