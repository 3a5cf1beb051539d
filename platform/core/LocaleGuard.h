#pragma once
// The locale rule of the system: files always use a point, editing dialogs show numbers in the
// user's own convention. A guard sets the number-display locale of the current thread when it is
// created and another one when it is left; dialogs, tables and their messages read DisplayLocale().
// The C library's locale is never changed: file numbers go through NumberText, which uses none.

#include <QLocale>

#include <optional>
#include <string>

// Locale names: "English" selects the C conventions (point, no grouping), "" the user's own
// (QLocale::system()). Other names leave the display locale as it is. The category is kept for
// the callers' sake (they pass 0, all categories); numbers are all the display locale covers.
class CLocaleGuard {
public:
    CLocaleGuard(std::string entryLocale, std::string exitLocale, int category = 0);
    ~CLocaleGuard();
    CLocaleGuard(const CLocaleGuard&) = delete;
    CLocaleGuard& operator=(const CLocaleGuard&) = delete;

    // Sets the exit locale now; the destructor sets it once more.
    void Restore();

private:
    std::string m_entryLocale;
    std::string m_exitLocale;
    [[maybe_unused]] int m_category;
};

namespace plat {

// The locale in which the current thread shows and reads numbers in dialogs and tables.
// Every thread starts with QLocale::c(), the "English" that the program's start-up leaves.
const QLocale& DisplayLocale();

// Test seam: while one exists, the locale "" selects this locale instead of QLocale::system().
class ScopedUserLocale {
public:
    explicit ScopedUserLocale(const QLocale& locale);
    ~ScopedUserLocale();
    ScopedUserLocale(const ScopedUserLocale&) = delete;
    ScopedUserLocale& operator=(const ScopedUserLocale&) = delete;

private:
    std::optional<QLocale> m_previous;
};

} // namespace plat
