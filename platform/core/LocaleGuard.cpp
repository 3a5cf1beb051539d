#include "platform/core/LocaleGuard.h"

#include <mutex>

namespace {

std::mutex& UserLocaleMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::optional<QLocale>& UserLocaleOverride()
{
    static std::optional<QLocale> locale;
    return locale;
}

QLocale UserLocale()
{
    std::lock_guard lock(UserLocaleMutex());
    return UserLocaleOverride().value_or(QLocale::system());
}

QLocale& ThreadDisplayLocale()
{
    thread_local QLocale locale = QLocale::c();
    return locale;
}

// What setting a C runtime locale by name did for numbers; an unknown name changed nothing.
void SetDisplayLocale(const std::string& name)
{
    if (name == "English")
        ThreadDisplayLocale() = QLocale::c();
    else if (name.empty())
        ThreadDisplayLocale() = UserLocale();
}

} // namespace

CLocaleGuard::CLocaleGuard(std::string entryLocale, std::string exitLocale, int category)
    : m_entryLocale(std::move(entryLocale)), m_exitLocale(std::move(exitLocale)), m_category(category)
{
    SetDisplayLocale(m_entryLocale);
}

CLocaleGuard::~CLocaleGuard()
{
    Restore();
}

void CLocaleGuard::Restore()
{
    SetDisplayLocale(m_exitLocale);
}

namespace plat {

const QLocale& DisplayLocale()
{
    return ThreadDisplayLocale();
}

ScopedUserLocale::ScopedUserLocale(const QLocale& locale)
{
    std::lock_guard lock(UserLocaleMutex());
    m_previous = UserLocaleOverride();
    UserLocaleOverride() = locale;
}

ScopedUserLocale::~ScopedUserLocale()
{
    std::lock_guard lock(UserLocaleMutex());
    UserLocaleOverride() = m_previous;
}

} // namespace plat
