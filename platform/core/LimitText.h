#pragma once
// The texts of the dialogs' greater-than check: the limit as the check shows it and the message
// with the limit put in. They live here so that the dialog layer and the model helpers share one
// rule.

#include "platform/core/LocaleGuard.h"

#include <QLocale>

#include <string>

namespace plat {

// The limit as the greater-than check shows it: "%.3f" without trailing zeros and separator when
// |limit| is 0 or strictly between 0.0001 and 100000 (2.5, 0), else "%e"; in the locale's decimal
// separator.
std::string FormatLimitText(double limit, const QLocale& locale = DisplayLocale());
// The string-table message (a "%s" for the limit) with the limit text put in.
std::string FormatGreaterThanMessage(unsigned messageId, double limit,
                                     const QLocale& locale = DisplayLocale());

} // namespace plat
