#include "cataloguing/codetables/ui/addcodefrm.h"
#include "cataloguing/codetables/codetablepages.h"
#include "cataloguing/codetables/ui/bmcsfrm.h"
#include "cataloguing/codetables/ui/entryfields.h"
#include "common/database.h"
#include "common/globals.h"
#include "common/ui/textguard.h"
#include "common/ui/uiseam.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace korvel {

namespace {
const QString kPrompt = QStringLiteral("操作提示");
}

AddCodeFrm::AddCodeFrm(int page, BmcsFrm *list, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_page(page), m_list(list)
{
    const CodePage &p = CodeTablePages::page(page);
    setObjectName(p.dialog);
    setWindowTitle(p.caption);

    auto *fields = new EntryFields(this);
    auto *form = new QFormLayout;
    for (int i = 0; i < p.fieldCount(); ++i) {
        auto *box = new QLineEdit(this);
        box->setObjectName(p.fieldCount() == 1 ? QStringLiteral("Text1") : QStringLiteral("Text1_%1").arg(i));
        setTypingLimit(box, p.lengths.at(i));
        fields->add(box);
        m_fields << box;
        auto *label = new QLabel(p.labels.at(i), this);
        label->setObjectName(QStringLiteral("Label1_%1").arg(i));
        form->addRow(label, box);
    }
    m_save = new QPushButton(QStringLiteral("保存"), this);
    m_save->setObjectName(QStringLiteral("CmdSave"));
    m_quit = new QPushButton(QStringLiteral("退出"), this);
    m_quit->setObjectName(QStringLiteral("CmdQuit"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {m_save, m_quit}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addLayout(buttons);
    resize(p.lengths.value(p.fieldCount() - 1) > 10 ? 420 : 320, 0);
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());

    connect(m_save, &QPushButton::clicked, this, &AddCodeFrm::CmdSave_Click);
    // 退出 and Esc close the dialog.
    connect(m_quit, &QPushButton::clicked, this, &QDialog::reject);
}

void AddCodeFrm::clearFields()
{
    for (QLineEdit *box : std::as_const(m_fields))
        box->clear();
    m_fields.first()->setFocus();
}

void AddCodeFrm::CmdSave_Click()
{
    const CodePage &p = CodeTablePages::page(m_page);
    QStringList values;
    for (QLineEdit *box : std::as_const(m_fields)) {
        // A box is trimmed when it is left; a click on 保存 may come first.
        box->setText(box->text().trimmed());
        values << box->text();
    }
    // An empty field: the one-field dialogs end silently, the others say
    // which field and keep what was typed.
    for (int i = 0; i < values.size(); ++i) {
        if (values.at(i).isEmpty()) {
            if (!p.emptyMessages.value(i).isEmpty()) {
                msgBox(p.emptyMessages.at(i), MsgButtons::Ok, MsgIcon::Warning, kPrompt, this);
                m_fields.at(i)->setFocus();
            }
            return;
        }
    }

    Connection conn;
    if (!conn.open(gConnectionString)) {
        unexpectedError(conn.errorText(), this);
        return;
    }
    CodeTablePages pages(conn);
    CodeRow row;
    switch (pages.add(m_page, values, &row)) {
    case CodeTablePages::Outcome::Added:
        conn.close();
        if (m_list)
            m_list->appendEntry(row);
        break;
    case CodeTablePages::Outcome::Duplicate:
        msgBox(p.duplicateMessage, MsgButtons::Ok, MsgIcon::Warning, kPrompt, this);
        break;
    case CodeTablePages::Outcome::EmptyField:
        return;
    case CodeTablePages::Outcome::Failed:
        unexpectedError(pages.errorText(), this);
        return;
    }
    clearFields();
}

AddCodeFrm *makeCodeEntryDialog(int page, BmcsFrm *list)
{
    switch (page) {
    case 0:
        return new AddWxlxFrm(list, list);
    case 1:
        return new AddFlhFrm(list, list);
    case 2:
        return new AddZzhFrm(list, list);
    default:
        return new AddCzkFrm(list, list);
    }
}

} // namespace korvel
