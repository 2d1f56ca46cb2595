#include "acquisitions/ui/buyforms.h"

namespace korvel {

FormRegistry &buyForms()
{
    static FormRegistry registry;
    return registry;
}

} // namespace korvel
