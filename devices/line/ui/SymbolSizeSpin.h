#pragma once
// The spin beside the symbol-size edit of the compound devices' layout dialogs: tenths from 0.5 to
// 2.0, the edit showing the value after each step ("%1.1f" in the dialog's number convention).

namespace plat {
class DialogBase;
class UpDown;
} // namespace plat

void AttachSymbolSizeSpin(plat::DialogBase& dialog, plat::UpDown& spin, unsigned editId);
