#include "platform/core/LocaleGuard.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

const QLocale kUserLocale(QLocale::German, QLocale::Germany);

bool ShowsUserLocale()
{
    return plat::DisplayLocale() == kUserLocale;
}
bool ShowsC()
{
    return plat::DisplayLocale() == QLocale::c();
}

} // namespace

TEST(LocaleGuard, EditingDialogsShowTheUserLocaleUntilLeft)
{
    plat::ScopedUserLocale user(kUserLocale);
    ASSERT_TRUE(ShowsC());
    {
        CLocaleGuard guard("", "English", 0);
        EXPECT_TRUE(ShowsUserLocale());
        EXPECT_EQ(plat::DisplayLocale().decimalPoint(), ",");
    }
    EXPECT_TRUE(ShowsC());
}

TEST(LocaleGuard, ExitLocaleWinsWhateverWasInForceBefore)
{
    plat::ScopedUserLocale user(kUserLocale);
    auto outer = std::make_unique<CLocaleGuard>("", "", 0);
    {
        CLocaleGuard inner("", "English", 0);
    }
    // The inner guard does not restore what the outer one set.
    EXPECT_TRUE(ShowsC());
    {
        // A database dialog opened from inside an editing dialog.
        CLocaleGuard database("English", "", 0);
        EXPECT_TRUE(ShowsC());
        database.Restore();
        EXPECT_TRUE(ShowsUserLocale());
        CLocaleGuard file("English", "English", 0);
        EXPECT_TRUE(ShowsC());
    }
    EXPECT_TRUE(ShowsUserLocale());
    {
        CLocaleGuard unknown("Klingon", "Klingon", 0);
        EXPECT_TRUE(ShowsUserLocale());
    }
    outer.reset();
    EXPECT_TRUE(ShowsUserLocale());
    CLocaleGuard("English", "English", 0).Restore();
    EXPECT_TRUE(ShowsC());
}

TEST(LocaleGuard, EachThreadHasItsOwnDisplayLocale)
{
    plat::ScopedUserLocale user(kUserLocale);
    CLocaleGuard guard("", "English", 0);
    bool workerShowsC = false;
    std::thread worker([&] { workerShowsC = ShowsC(); });
    worker.join();
    EXPECT_TRUE(workerShowsC);
    EXPECT_TRUE(ShowsUserLocale());
}
