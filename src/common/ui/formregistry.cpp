#include "common/ui/formregistry.h"

namespace korvel {

void FormRegistry::registerForm(const QString &objectName, Factory factory)
{
    if (factory)
        m_forms.insert(objectName, std::move(factory));
    else
        m_forms.remove(objectName);
}

} // namespace korvel
