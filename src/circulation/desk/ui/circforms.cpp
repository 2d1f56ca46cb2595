#include "circulation/desk/ui/circforms.h"

namespace korvel {

FormRegistry &circForms()
{
    static FormRegistry forms;
    return forms;
}

} // namespace korvel
