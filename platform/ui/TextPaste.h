#pragma once
// A paste into a multi-line text box (Ctrl+V, Shift+Insert, or the middle button's paste of the
// selection) from a clipboard that holds nothing: the toolkit's text boxes take the empty contents
// the X clipboard gives where nothing was copied, or where the program that copied has ended, and
// end the program on them, taking the user's unsaved work with it. Such a paste does nothing.

namespace plat {

// Watches every widget of the application; once is enough, later calls do nothing.
void KeepPastesOfNothingOut();

} // namespace plat
