// CircDesk: the circulation program. The common start, then the login; a
// successful login opens the main window, which keeps the program running.
#include "circulation/desk/ui/circforms.h"
#include "circulation/desk/ui/ltloginfrm.h"
#include "circulation/fines/ui/fkmangerfrm.h"
#include "circulation/losses/ui/lossforms.h"
#include "circulation/readers/ui/dzglfrm.h"
#include "circulation/readers/ui/holidayfrm.h"
#include "circulation/readers/ui/jycsfrm.h"
#include "circulation/readers/ui/madddzlxfrm.h"
#include "circulation/reports/ui/overdueforms.h"
#include "circulation/reservations/ui/reservationforms.h"
#include "circulation/statistics/ui/periodreportforms.h"
#include "circulation/statistics/ui/statforms.h"
#include "common/ui/loginfrm.h"
#include "common/ui/programstart.h"
#include "common/ui/uiseam.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    korvel::initProgram(app, QStringLiteral("CircDesk"));
    korvel::ProgramStart start(QStringLiteral("CircDesk"), QStringLiteral("图书流通子系统"));
    if (!start.run())
        return 0;
    // The forms of the other circulation folders register here (circforms.h).
    using namespace korvel::circulation;
    korvel::circForms().registerForm(QStringLiteral("MadddzlxFrm"), [](QWidget *parent, int arg) -> QWidget * {
        auto *f = new MadddzlxFrm(parent);
        f->LoadCombo(arg);
        return f;
    });
    korvel::circForms().registerForm(QStringLiteral("DzglFrm"),
                                     [](QWidget *parent, int) -> QWidget * { return new DzglFrm(parent); });
    korvel::circForms().registerForm(QStringLiteral("JycsFrm"),
                                     [](QWidget *parent, int) -> QWidget * { return new JycsFrm(parent); });
    korvel::circForms().registerForm(QStringLiteral("holidayfrm"),
                                     [](QWidget *parent, int) -> QWidget * { return new HolidayFrm(parent); });
    korvel::registerFineForms();
    korvel::registerOverdueForms();
    korvel::registerLossForms();
    korvel::registerReservationForms();
    korvel::registerPeriodReportForms();
    korvel::registerStatisticsForms();

    korvel::LoginFrm login(korvel::circDeskLoginProfile());
    korvel::ui().execDialog(&login);
    if (login.programEnded() || !login.mainWindow())
        return 0;
    QObject::connect(login.mainWindow(), SIGNAL(programEndRequested()), &app, SLOT(quit()));
    return app.exec();
}
