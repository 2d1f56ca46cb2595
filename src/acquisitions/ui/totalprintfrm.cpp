#include "acquisitions/ui/totalprintfrm.h"
#include "acquisitions/ui/buyfindfrm.h"
#include "common/ui/uiseam.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace korvel::acquisitions {

totalPrintfrm::totalPrintfrm(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("totalPrintfrm"));
    setWindowTitle(QStringLiteral("采购金额统计"));
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);
    const char16_t *const captions[] = {u"按“学科类别”", u"按“图书来源”", u"按“征 订 号”", u"按“采购方式”",
                                        u"按“作品语种”", u"验收书率统计", u"付款情况统计"};
    auto *frame = new QGroupBox(this);
    auto *options = new QVBoxLayout(frame);
    auto *group = new QButtonGroup(this);
    for (int i = 0; i < 7; ++i) {
        if (i == 5)
            options->addSpacing(12);
        m_options[i] = new QRadioButton(QString::fromUtf16(captions[i]), frame);
        m_options[i]->setObjectName(QStringLiteral("Option1_%1").arg(i));
        group->addButton(m_options[i], i);
        options->addWidget(m_options[i]);
    }
    auto *buttons = new QHBoxLayout;
    const char16_t *const commands[] = {u"&A  确定", u"&X  取消"};
    for (int i = 0; i < 2; ++i) {
        auto *b = new QPushButton(QString::fromUtf16(commands[i]), this);
        b->setObjectName(QStringLiteral("Command1_%1").arg(i));
        connect(b, &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
        buttons->addWidget(b);
    }
    auto *all = new QVBoxLayout(this);
    all->addWidget(frame);
    all->addLayout(buttons);
}

QString totalPrintfrm::printTypeName(int option)
{
    static const char *const codes[] = {"tclasscode", "tbookfrom", "tzdcode", "tcgff",
                                        "tlagclass",  "tyscount",  "tjine"};
    return option >= 0 && option < 7 ? QString::fromLatin1(codes[option]) : QString();
}

void totalPrintfrm::Command1_Click(int index)
{
    if (index == 1) {
        close();
        return;
    }
    for (int i = 0; i < 7; ++i) {
        if (!m_options[i]->isChecked())
            continue;
        BuyFindfrm find(this);
        find.printType = printTypeName(i);
        find.doType = QStringLiteral("totaltotal");
        ui().execDialog(&find);
        return;
    }
}

} // namespace korvel::acquisitions
