#include "platform/Locale.h"

#include <atomic>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <locale.h>

namespace {
std::atomic<char> overrideSeparator{'\0'};

// The separator of the locale the user chose (LC_NUMERIC / LC_ALL / LANG),
// whatever the process's C locale is set to.
char UserLocaleSeparator()
{
    locale_t user = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (!user)
        return '.';
    const char* point = nl_langinfo_l(RADIXCHAR, user);
    const char separator = (point && std::strlen(point) == 1) ? point[0] : '.';
    freelocale(user);
    return separator == ',' ? ',' : '.';
}
} // namespace

char DecimalSeparator()
{
    const char forced = overrideSeparator.load();
    if (forced)
        return forced;
    static const char user = UserLocaleSeparator();
    return user;
}

void SetDecimalSeparatorOverride(char separator)
{
    overrideSeparator.store(separator);
}
