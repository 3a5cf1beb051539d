/*
 * Builds the fixed data of the program's user interface: four menu bars, three accelerator tables
 * and the list of toolbars. Each function takes no arguments, touches no shared state and returns
 * a fresh table by value, so the order of calls does not matter. A menu and an accelerator table
 * belong together through the resource id they both carry, such as IDR_LAYOUTTYPE. Menu items,
 * keys and toolbar buttons hold only command numbers, and the code that carries the commands out
 * is not tied to these tables in any other way. A number must therefore stay the same wherever one
 * command is offered.
 */
#include "app/ResourceTables.h"

#include "app/AppIds.h"

#include "platform/ui/MainFrame.h"

using plat::MenuItem;

namespace {

// Keeps the nested tables below short. The text goes through unchanged with its menu marks: a
// single & stands before the letter that picks the item, && shows one ampersand, and what follows
// the tab is the key shown at the right. That key is only a label here; the binding itself is an
// entry in an accelerator table, so a changed shortcut has to be changed in both places.
MenuItem Cmd(unsigned id, const char* text)
{
    return MenuItem::Command(id, text);
}

// A separator has no command id, so it can stand between any two groups without taking part in
// command handling.
MenuItem Sep()
{
    return MenuItem::Separator();
}

// Closes all four menu bars, so an item added here appears in each of them.
MenuItem HelpMenu()
{
    return MenuItem::Popup(
        "&Help", {Cmd(ID_HELP_FINDER, "&Help Topics"), Sep(), Cmd(ID_APP_ABOUT, "&About Varosk...")});
}

// Shared by the process and layout menus. The report menu builds its own Windows popup because it
// has one more item, so a change here has to be repeated there by hand.
MenuItem WindowsMenu()
{
    // The open document windows follow the separator (placeholder of the list).
    return MenuItem::Popup("&Windows", {Cmd(ID_WINDOW_CASCADE, "&Cascade"), Cmd(ID_WINDOW_TILE_HORZ, "&Tile"),
                                        Sep(), Cmd(plat::MainFrame::kWindowListFirst, "Windows")});
}

} // namespace

// The shortest of the process menus, with no Windows popup. Every command in its first popup also
// occurs in ProcessMenu, where some have moved to other popups: the databases stand under
// Slab&Technology and the water box settings under Heat Transfer. A command added here probably
// needs a place there too.
plat::MenuTable MainFrameMenu()
{
    // The & stands at odd places, as in "Databa&se of Slabs" and "Data&base of Materials", so that
    // no letter is used twice within the popup: S and B here, because D already belongs to
    // "&Delete Processes". Pick an unused letter for a new item, or its key becomes ambiguous.
    return {
        IDR_MAINFRAME,
        {MenuItem::Popup(
             "&Rolling process",
             {Cmd(ID_NEW_PROCESS, "&New\tCtrl+N"), Cmd(ID_OPEN_PROCESS, "&Open\tCtrl+O"), Sep(),
              Cmd(ID_LAYOUT_TABLE, "&Table of Layout parameters"), Cmd(ID_LAYOUT_MANAGER, "&Layout Manager"),
              Cmd(ID_WATERBOX_SETTINGS, "W&ater box settings"), Cmd(ID_GLOBAL_SETTINGS, "&Global settings"),
              Sep(), Cmd(ID_SLAB_DATABASE, "Databa&se of Slabs"),
              Cmd(ID_MATERIAL_DATABASE, "Data&base of Materials"),
              Cmd(ID_CONDITIONS_DATABASE, "Database of &Conditions"), Sep(),
              Cmd(ID_DELETE_PROCESSES, "&Delete Processes"), Sep(), Cmd(ID_FILE_MRU_PROCESS1, "Recent File"),
              Sep(), Cmd(ID_APP_EXIT, "E&xit")}),
         HelpMenu()}};
}

// The fullest menu. Named ids and bare numbers are mixed, and both are plain command ids to the
// table. The title "&Slab&&Technology " is read as S for the key and one visible ampersand.
plat::MenuTable ProcessMenu()
{
    // Letters are unique within each popup here too. In the first one "D&elete" takes E because
    // "&Delete Processes" has D, and "Save active La&yout" takes Y because "&Layout Manager" has
    // L.
    return {
        IDR_ZORTYPE,
        {MenuItem::Popup("&Rolling process", {Cmd(ID_NEW_PROCESS, "&New\tCtrl+N"),
                                              Cmd(ID_OPEN_PROCESS, "&Open\tCtrl+O"),
                                              Cmd(32823, "&Save\tCtrl+S"),
                                              Cmd(32820, "Save &as"),
                                              Cmd(33051, "&Rename"),
                                              Cmd(32928, "&Close"),
                                              Cmd(32773, "D&elete"),
                                              Sep(),
                                              Cmd(32876, "&Modify Layout"),
                                              Cmd(ID_LAYOUT_TABLE, "&Table of Layout parameters"),
                                              Cmd(32965, "Layout Descr&iption"),
                                              Cmd(32958, "Meas&uring Points"),
                                              Cmd(32995, "Save active La&yout"),
                                              Cmd(ID_LAYOUT_MANAGER, "&Layout Manager"),
                                              Sep(),
                                              Cmd(57607, "&Print..."),
                                              Cmd(32779, "&Full Print"),
                                              Cmd(57609, "Print Pre&view"),
                                              Sep(),
                                              Cmd(ID_GLOBAL_SETTINGS, "&Global settings"),
                                              Cmd(ID_DELETE_PROCESSES, "&Delete Processes"),
                                              Sep(),
                                              Cmd(ID_FILE_MRU_PROCESS1, "Recent File"),
                                              Sep(),
                                              Cmd(ID_APP_EXIT, "E&xit")}),
         MenuItem::Popup(
             "&Slab&&Technology ",
             {Cmd(32859, "Modify &Slab"), Cmd(32986, "Modify Slab &Material"),
              Cmd(33040, "&Furnace conditions"), Sep(), Cmd(ID_SLAB_DATABASE, "Database &of Slabs"),
              Cmd(ID_MATERIAL_DATABASE, "Data&base of Materials"),
              Cmd(ID_CONDITIONS_DATABASE, "Database of &Conditions"), Sep(), Cmd(32810, "&New Technology"),
              Cmd(32809, "&Rename Technology"), Cmd(32807, "D&uplicate Technology"),
              Cmd(32808, "&Delete Technology"), Cmd(32953, "Database of &Technologies"),
              Cmd(32973, "&Exchange Technology data"), Sep(), Cmd(32918, "&Import of Rolling parameters")}),
         MenuItem::Popup(
             "Heat &Transfer",
             {Cmd(32914, "&New Heat Transfer"), Cmd(32915, "&Rename Heat Transfer"),
              Cmd(32916, "D&uplicate Heat Transfer"), Cmd(32917, "&Delete Heat Transfer"),
              Cmd(32952, "Database of &Heat Transfers"), Sep(), Cmd(32875, "&Modify Heat Transfer Templates"),
              Cmd(32970, "&Table of Heat Transfer Templates"), Sep(),
              Cmd(33053, "Standard HTC for all &Water boxes"),
              Cmd(33054, "Parametric HTC for all W&ater boxes"),
              Cmd(33055, "&Standard HTC for Roller conveyor"),
              Cmd(33056, "Parametric HTC for R&oller conveyor"), Sep(),
              Cmd(33052, "Roller conveyor settings"), Cmd(ID_WATERBOX_SETTINGS, "Water &box settings")}),
         MenuItem::Popup("&Microstructure&&Properties",
                         {Cmd(32968, "Compute &temperatures only"), Cmd(32901, "Compute &properties"),
                          Cmd(32885, "Compute &cross-section properties"), Sep(),
                          Cmd(32920, "&Display properties"), Cmd(32921, "Display cros&s-section properties"),
                          Sep(), Cmd(ID_REPORT, "&Report"),
                          Cmd(ID_GRAPH_INTO_REPORT, "Add &Graph into Report"),
                          Cmd(33061, "E&xport results to XML"), Sep(), Cmd(32786, "Close &all Results")}),
         WindowsMenu(), HelpMenu()}};
}

// The one menu with a nested popup: New leads to Wire and Bar, which have their own ids and keys.
// Its recent-file entry uses ID_FILE_MRU_LAYOUT1 and not the process menus' ID_FILE_MRU_PROCESS1,
// which keeps the entries for layouts and processes apart.
plat::MenuTable LayoutMenu()
{
    return {IDR_LAYOUTTYPE,
            {MenuItem::Popup(
                 "&Mill Layout",
                 {MenuItem::Popup("&New", {Cmd(ID_NEW_WIRE_LAYOUT, "&Wire\tCtrl+W"),
                                           Cmd(ID_NEW_BAR_LAYOUT, "&Bar\tCtrl+B")}),
                  Cmd(ID_OPEN_MILL_LAYOUT, "&Open\tCtrl+O"), Cmd(ID_SAVE_LAYOUT, "&Save\tCtrl+S"), Sep(),
                  Cmd(ID_RENAME_LAYOUT, "&Rename"), Cmd(ID_DUPLICATE_LAYOUT, "D&uplicate"),
                  Cmd(ID_DELETE_LAYOUTS, "&Delete Layouts"), Sep(),
                  Cmd(ID_LAYOUT_TABLE, "&Table of Layout parameters"),
                  Cmd(ID_LAYOUT_DESCRIPTION, "Descri&ption"), Cmd(ID_GLOBAL_SETTINGS, "&Global settings"),
                  Sep(), Cmd(ID_FILE_MRU_LAYOUT1, "Recent File"), Sep(), Cmd(ID_CLOSE_LAYOUT, "&Close")}),
             WindowsMenu(), HelpMenu()}};
}

// Many items repeat numbers from ProcessMenu under other captions: 32920 is "Display properties"
// there and "Properties for selected temperature" here. Whoever handles the number gets the same
// command from both, so the caption alone cannot change what happens.
plat::MenuTable ReportMenu()
{
    // "Close all Results Windows" (32786) stands in the Windows popup here, while ProcessMenu has
    // the same number in its Microstructure&Properties popup. The last Windows entry is again the
    // placeholder of the window list.
    return {
        IDR_REPORTTYPE,
        {MenuItem::Popup("&Rolling process",
                         {Cmd(32821, "&New\tCtrl+N"), Cmd(32822, "&Open...\tCtrl+O"), Cmd(32823, "&Save\tCtrl+S"),
                          Cmd(32820, "Save &as..."), Cmd(33051, "&Rename Process"),
                          Cmd(33035, "&Delete Processes"), Sep(), Cmd(57607, "&Print...\tCtrl+P"),
                          Cmd(57609, "Previe&w"), Sep(), Cmd(33042, "W&ater box settings"),
                          Cmd(32795, "&Global settings"), Sep(), Cmd(32961, "&Table of Layout parameters"),
                          Cmd(32796, "&Layout Manager"), Cmd(32965, "Layo&ut description"), Sep(),
                          Cmd(57617, "Recent File"), Sep(), Cmd(57665, "&Exit")}),
         MenuItem::Popup("&Slab&&Technology ",
                         {Cmd(32810, "&New Technology"), Cmd(32809, "&Rename Technology"),
                          Cmd(32808, "&Delete Technology"), Cmd(32807, "Du&plicate Technology"), Sep(),
                          Cmd(32859, "&Slab"), Cmd(32986, "&Material"), Cmd(33040, "&Furnace conditions"), Sep(),
                          Cmd(32940, "&Database of Slabs"), Cmd(32978, "Data&base of Materials"),
                          Cmd(32953, "Database of &Technologies"), Sep(), Cmd(32973, "&Exchange Technology Data")}),
         MenuItem::Popup("Heat &Transfer",
                         {Cmd(32914, "&New Heat Transfer"), Cmd(32915, "&Rename Heat Transfer"),
                          Cmd(32917, "&Delete Heat Transfer"), Cmd(32916, "Du&plicate Heat Transfer"), Sep(),
                          Cmd(32952, "Database of &Heat Transfers"), Sep(),
                          Cmd(32970, "&Table of Heat Transfer Templates")}),
         MenuItem::Popup("&Microstructure&&Properties", {Cmd(32920, "Properties for &selected temperature"),
                                                         Cmd(32921, "&Cross-section properties")}),
         MenuItem::Popup("&Windows",
                         {Cmd(57650, "&Cascade"), Cmd(57651, "&Tile"),
                          Cmd(32786, "Close all &Results Windows"), Sep(), Cmd(plat::MainFrame::kWindowListFirst, "Windows")}),
         HelpMenu()}};
}

// Holds a single key. Delete sends 32966 here but 32950 in the main frame's table, so the meaning
// of the key depends on which table is in effect.
plat::AcceleratorTable ReportAccelerators()
{
    return {IDR_REPORTTYPE, {{"Delete", 32966}}};
}

// Each edit command has two keys, the Ctrl one and the older one: Ctrl+C and Ctrl+Insert both send
// 57634. Change both rows of such a pair together, or the two keys part ways.
plat::AcceleratorTable MainFrameAccelerators()
{
    return {IDR_MAINFRAME,
            {{"Ctrl+N", ID_NEW_PROCESS},
             {"Ctrl+O", ID_OPEN_PROCESS},
             {"Ctrl+C", 57634},
             {"Ctrl+Insert", 57634},
             {"Ctrl+V", 57637},
             {"Shift+Insert", 57637},
             {"Ctrl+X", 57635},
             {"Shift+Delete", 57635},
             {"Ctrl+Z", 57643},
             {"Alt+Backspace", 57643},
             {"Delete", 32950},
             {"F6", 57680},
             {"Shift+F6", 57681}}};
}

// Uses some of the main frame's keys for other commands: Ctrl+O opens a mill layout here and a
// process there. Ctrl+W, Ctrl+B, Ctrl+O and Ctrl+S must match the key labels in LayoutMenu.
plat::AcceleratorTable LayoutAccelerators()
{
    return {IDR_LAYOUTTYPE,
            {{"Ctrl+W", ID_NEW_WIRE_LAYOUT},
             {"Ctrl+B", ID_NEW_BAR_LAYOUT},
             {"Ctrl+O", ID_OPEN_MILL_LAYOUT},
             {"Ctrl+S", ID_SAVE_LAYOUT},
             // The edit keys do to the devices what the Layout Manager's buttons do.
             {"Ctrl+C", ID_COPY_DEVICE},
             {"Ctrl+Insert", ID_COPY_DEVICE},
             {"Ctrl+X", ID_CUT_DEVICE},
             {"Shift+Delete", ID_CUT_DEVICE},
             {"Ctrl+V", ID_PASTE_DEVICE},
             {"Shift+Insert", ID_PASTE_DEVICE},
             {"Ctrl+Z", ID_UNDO_LAYOUT},
             {"Alt+Backspace", ID_UNDO_LAYOUT},
             {"Delete", ID_DELETE_DEVICE}}};
}

// Each entry pairs a bar (its id, a number and its button commands in order) with a number outside
// the inner braces. Those outer numbers run from 0 to 7, each used once, and do not follow the
// order of the list, so moving an entry must not renumber it.
std::vector<SToolBarResource> MainFrameToolBars()
{
    // A 0 among the commands parts groups of buttons and is no command. Other numbers often match
    // menu items: 32968 in the computation bar is ProcessMenu's "Compute temperatures only". The
    // two device bars share seven of the commands in their first group and all of the second;
    // 33004, 32794, 32788 and 33072 are only in the first bar, 32792 and 32790 only in the second.
    // A change to a shared device button therefore belongs in both lists.
    return {
        {{IDR_PROCESS_MANAGER_BAR,
          568,
          {32821, 32822, 32823, 33051, 32928, 32773, 0, 32873, 0, 32940, 32978, 0, 57669, 32919}},
         0},
        {{IDR_LAYOUT_MANAGER_BAR,
          566,
          {32797, 32804, 33073, 0, 32869, 32811, 0, 57669, 0, 32814, 32870, 32871, 0, 32961, 0, 32919}},
         5},
        {{IDR_LAYOUT_DEVICES1_BAR,
          567,
          {32780, 32791, 32793, 33000, 32850, 32997, 33004, 32789, 32794, 32788, 33072, 0, 32819, 32851,
           32855, 32862, 32856, 0, 32919}},
         3},
        {{IDR_LAYOUT_DEVICES2_BAR,
          567,
          {32780, 32791, 32793, 33000, 32850, 32997, 32792, 32789, 32790, 0, 32819, 32851, 32855, 32862,
           32856, 0, 32919}},
         4},
        {{IDR_COMPUTATION_BAR, 724, {32968, 0, 32901, 32885, 0, 32920, 32921, 0, 32774, 32784, 0, 32919}}, 2},
        {{IDR_TECHNOLOGY_MANAGER_BAR,
          570,
          {32810, 32809, 32807, 32808, 32953, 0, 32824, 0, 32859, 32986, 33040, 0, 32973, 0, 32919}},
         1},
        {{IDR_PROCESS_LAYOUT_BAR, 1246, {32796, 32876, 32961, 32995, 0, 32958, 32919}}, 7},
        {{IDR_HEAT_TRANSFER_MANAGER_BAR,
          549,
          {32914, 32915, 32916, 32917, 32952, 0, 32824, 0, 32875, 32970, 0, 32919, 33053, 33054, 0, 33055,
           33056}},
         6},
    };
}
