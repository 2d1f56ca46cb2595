#include "marcview/ui/frmmarckapian.h"

#include "common/ui/uiseam.h"
#include "marcview/cardlayout.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace korvel {

namespace {

int twips(int t) { return t / 15; }

struct Button {
    int index;
    const char *caption;
    const char *tooltip;
};

} // namespace

FrmMarcKaPian::FrmMarcKaPian(CardProgram program, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_builder(program)
{
    setObjectName(QStringLiteral("frmMarcKaPian"));
    setAttribute(Qt::WA_DeleteOnClose, false);

    QList<Button> buttons;
    QSize size;
    switch (program) {
    case CardProgram::CatDesk:
        setWindowTitle(QStringLiteral("阅读MARC数据"));
        size = QSize(twips(8310), twips(6525));
        buttons = {{0, "&B marc格式", "标准式"}, {1, "&K 卡片式", "卡片式"}, {3, "&Q 返回", "返回"}};
        break;
    case CardProgram::RecDesk:
        setWindowTitle(QStringLiteral("MARC数据阅读1器"));
        size = QSize(twips(8610), twips(6570));
        buttons = {{0, "&B 标准式", "标准式"}, {1, "&K 卡片式", "卡片式"}, {3, "&Q 返回", "返回"}};
        break;
    case CardProgram::BuyDesk:
        setWindowTitle(QStringLiteral("阅读MARC数据"));
        size = QSize(twips(9120), twips(7110));
        buttons = {{0, "&B 标准式", "标准式"}, {1, "&K 卡片式", "卡片式"},
                   {2, "&Z 字段式", "字段式"}, {3, "&Q 返回", "返回"}};
        break;
    }

    auto *heading = new QLabel(QStringLiteral("MARC数据阅读"), this);
    heading->setObjectName(QStringLiteral("Label2"));
    QFont headingFont(QStringLiteral("宋体"));
    headingFont.setPointSizeF(26.25);
    headingFont.setBold(true);
    heading->setFont(headingFont);
    heading->setAlignment(Qt::AlignCenter);

    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("Line1"));
    line->setFrameShape(QFrame::HLine);
    line->setLineWidth(3);

    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("Text1"));
    m_text->setReadOnly(true);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text->setStyleSheet(QStringLiteral("QPlainTextEdit { background-color: #FFFFC0; }"));
    QFont textFont(QStringLiteral("宋体"));
    textFont.setPointSizeF(12);
    m_text->setFont(textFont);
    m_text->setMinimumSize(twips(6495) / 2, twips(5655) / 2);

    auto *buttonColumn = new QVBoxLayout;
    QFont buttonFont(QStringLiteral("宋体"));
    buttonFont.setPointSizeF(9.75);
    for (const Button &b : buttons) {
        auto *button = new QPushButton(QString::fromUtf8(b.caption), this);
        button->setObjectName(QStringLiteral("cmdclick_%1").arg(b.index));
        button->setToolTip(QString::fromUtf8(b.tooltip));
        button->setFont(buttonFont);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, button] { cmdclickClicked(button); });
        buttonColumn->addWidget(button);
    }
    buttonColumn->addStretch();

    auto *body = new QHBoxLayout;
    body->addWidget(m_text, 1);
    body->addLayout(buttonColumn);
    auto *main = new QVBoxLayout(this);
    main->addWidget(heading);
    main->addWidget(line);
    main->addLayout(body, 1);

    resize(size);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void FrmMarcKaPian::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_loaded) {
        m_loaded = true;
        formLoad();
    }
}

void FrmMarcKaPian::formLoad()
{
    if (varSelect == QStringLiteral("标准"))
        showRaw();
    else
        kapianyuedu();
}

void FrmMarcKaPian::cmdclickClicked(QPushButton *button)
{
    // The action follows the button's tooltip, not its index or caption.
    const QString tip = button->toolTip();
    if (tip == QStringLiteral("标准式"))
        showRaw();
    else if (tip == QStringLiteral("卡片式"))
        kapianyuedu();
    else if (tip == QStringLiteral("字段式"))
        showFieldList();
    else if (tip == QStringLiteral("返回"))
        reject();
}

void FrmMarcKaPian::showRaw()
{
    setText(marcRawText(MarcShuju));
}

void FrmMarcKaPian::kapianyuedu()
{
    const CardResult card = m_builder.kapianyuedu(MarcShuju);
    for (const QString &message : card.messages)
        msgBox(message, MsgButtons::Ok, MsgIcon::None, QString(), this);
    if (card.badDirectory) {
        msgBox(kBadDirectoryMessage, MsgButtons::Ok, MsgIcon::None, QString(), this);
        return;
    }
    setText(card.text);
}

void FrmMarcKaPian::showFieldList()
{
    const std::optional<QString> list = marcFieldList(MarcShuju);
    if (!list) {
        msgBox(kBadDirectoryMessage, MsgButtons::Ok, MsgIcon::None, QString(), this);
        return;
    }
    setText(*list);
}

void FrmMarcKaPian::setText(const QString &text)
{
    m_shown = text;
    // The text box breaks lines at LF; a CR left in would show as a box.
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_text->setPlainText(shown);
}

} // namespace korvel
