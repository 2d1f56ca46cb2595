#include "admin/ui/systemzladdfrm.h"
#include "admin/ui/systemzlfrm.h"
#include "common/codetables.h"
#include "common/ui/sublib.h"
#include "common/ui/uiseam.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace korvel {

namespace {
const QString kPrompt = QStringLiteral("操作提示");
}

SystemZLaddfrm::SystemZLaddfrm(SystemZLfrm *list, const QString &doLeiBie, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_list(list), m_doLeiBie(doLeiBie)
{
    setObjectName(QStringLiteral("systemZLaddfrm"));
    m_label = new QLabel(m_list->doType() + QStringLiteral("名称："), this);
    m_label->setObjectName(QStringLiteral("Label1"));
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("Text1"));
    m_text->installEventFilter(this);
    m_save = new QPushButton(QStringLiteral("&S  保存"), this);
    m_save->setObjectName(QStringLiteral("Command1_0"));
    m_close = new QPushButton(QStringLiteral("&X  关闭"), this);
    m_close->setObjectName(QStringLiteral("Command1_1"));
    m_save->setAutoDefault(false);
    m_close->setAutoDefault(false);

    auto *lay = new QVBoxLayout(this);
    lay->addWidget(m_label);
    lay->addWidget(m_text);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_save);
    buttons->addWidget(m_close);
    lay->addLayout(buttons);
    resize(320, 120);

    connect(m_save, &QPushButton::clicked, this, &SystemZLaddfrm::Command1_0_Click);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_text, &QLineEdit::editingFinished, this, [this] { m_text->setText(m_text->text().trimmed()); });
    setCaption();
}

void SystemZLaddfrm::setCaption()
{
    setWindowTitle(m_list->doType() + (m_doLeiBie == QLatin1String("E") ? QStringLiteral("->修改")
                                                                         : QStringLiteral("->增加")));
}

bool SystemZLaddfrm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_text) {
        if (event->type() == QEvent::FocusIn) {
            QTimer::singleShot(0, m_text, &QLineEdit::selectAll);
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_save->setFocus();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void SystemZLaddfrm::done(int result)
{
    m_doLeiBie.clear();
    QDialog::done(result);
}

void SystemZLaddfrm::Command1_0_Click()
{
    // The box loses its surrounding blanks before every save.
    m_text->setText(m_text->text().trimmed());
    if (m_text->text().isEmpty()) {
        msgBox(QStringLiteral("无效‘") + m_list->doType() + QStringLiteral("‘名称，取消该操作。"), MsgButtons::Ok,
               MsgIcon::Warning, kPrompt, this);
        m_text->setFocus();
        return;
    }
    if (!CheckUnique())
        return;
    if (m_doLeiBie == QLatin1String("E"))
        SaveEditedEntry();
    else
        SaveNewEntry();
}

bool SystemZLaddfrm::CheckUnique()
{
    const QString value = m_text->text();
    const int current = m_list->grid()->currentRow();
    for (int row = 0; row < m_list->rowCount(); ++row) {
        if (m_doLeiBie == QLatin1String("E") && row == current)
            continue;
        if (m_list->valueAt(row) == value) {
            msgBox(m_list->doType() + QStringLiteral("名称'") + value + QStringLiteral("'已经存在。"), MsgButtons::Ok,
                   MsgIcon::Warning, kPrompt, this);
            m_text->clear();
            m_text->setFocus();
            return false;
        }
    }
    return true;
}

bool SystemZLaddfrm::SaveNewEntry()
{
    const auto kind = codeKindFromName(m_list->doType());
    Connection conn;
    if (!kind || SubLib::OpenConnection(conn) != SubLib::kOpen)
        return false;
    CodeTables tables(conn);
    const QString value = m_text->text();
    if (!tables.add(*kind, value)) {
        // Another desk may have added it since the list was read.
        if (tables.exists(*kind, value))
            msgBox(m_list->doType() + QStringLiteral("名称'") + value + QStringLiteral("'已经存在。"),
                   MsgButtons::Ok, MsgIcon::Warning, kPrompt, this);
        else
            unexpectedError(tables.errorText(), this);
        return false;
    }
    SubLib::CloseConnection(conn);
    m_list->appendValue(value);
    m_text->clear();
    m_text->setFocus();
    return true;
}

bool SystemZLaddfrm::SaveEditedEntry()
{
    const auto kind = codeKindFromName(m_list->doType());
    const QString oldValue = m_list->valueAt(m_list->grid()->currentRow());
    Connection conn;
    if (!kind || SubLib::OpenConnection(conn) != SubLib::kOpen)
        return false;
    CodeTables tables(conn);
    const QString value = m_text->text();
    if (tables.rename(*kind, oldValue, value) < 0) {
        unexpectedError(tables.errorText(), this);
        return false;
    }
    SubLib::CloseConnection(conn);
    m_list->setCurrentValue(value);
    m_doLeiBie = QStringLiteral("A");
    m_text->clear();
    setCaption();
    m_text->setFocus();
    return true;
}

} // namespace korvel
