#pragma once
#include <QString>

namespace korvel {

// The maker's name, brand word and contact details that the About box, the
// start-up picture and the error-detail window show. One set for the whole
// suite, kept in the settings store (application "Korvel", section "Brand")
// so that a library's supplier can put in its own.
struct Brand {
    QString maker;      // 青萝软件公司
    QString brandWord;  // Korvel
    QString web;        // the maker's web address
    QString mail;       // mail address
    QString telephone;
    QString fax;

    static Brand current();
};

} // namespace korvel
