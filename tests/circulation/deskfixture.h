#pragma once
// The loan desk's window tests: the fixture's readers and copies, the fine
// form registered as the program registers it, an operator, and the
// server's date fixed at the fixture's day.
#include "circulation/desk/ui/circforms.h"
#include "circulation/fines/ui/fkmangerfrm.h"
#include "circulation/lendingdata.h"
#include "common/globals.h"
#include "common/ui/sublib.h"

namespace korvel::test {

class LoanDeskFixture : public LendingFixture {
protected:
    void SetUp() override
    {
        LendingFixture::SetUp();
        if (IsSkipped())
            return;
        circForms().clear();
        registerFineForms();
        gOperatorName = QStringLiteral("op2");
        SubLib::setServerDateForTesting(QDateTime(lendDay(), QTime(14, 20)));
    }
    void TearDown() override
    {
        circForms().clear();
        LendingFixture::TearDown();
    }
};

} // namespace korvel::test
