#include "periodicals/ui/serialforms.h"

namespace korvel {

FormRegistry &serialForms()
{
    static FormRegistry registry;
    return registry;
}

} // namespace korvel
